#pragma once

#include "Virelo/settings/ExclusionListModel.h"

#include <QWidget>

class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace virelo {

// The Apps pane: the bundle identifiers every capture leaves out, with a field to add one and a
// button to remove each. The list is read each time the pane is shown.
class ExclusionListView : public QWidget {
    Q_OBJECT
public:
    // The store and the workspace (which may be null) must outlive the view.
    ExclusionListView(const SettingsStore& settingsStore, const Workspace* workspace, bool showsHeader,
                      QWidget* parent = nullptr);

    const ExclusionListModel& model() const { return model_; }
    void loadExclusions();
    void addBundleID();
    void removeBundleID(const std::string& bundleID);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void redrawList();

    ExclusionListModel model_;
    QVBoxLayout* layout_;
    QWidget* list_ = nullptr;
    QLineEdit* field_;
    QPushButton* addButton_;
};

} // namespace virelo
