#pragma once

#include "Virelo/settings/LayoutManagementSectionModel.h"

#include <QString>
#include <QWidget>
#include <functional>
#include <string>

class QLabel;

namespace virelo::settingsText {
class ElidedLabel;
}
class QLineEdit;
class QMessageBox;
class QPushButton;

namespace virelo {

// One saved layout: its name with "Rename" and "Delete", or the inline rename editor, above its
// badges. The rename and confirmation state belongs to the layout, so the saved-layouts block
// keeps one view per layout identifier across redraws and hands it the newer row.
class LayoutRowView : public QWidget {
public:
    using Row = LayoutManagementSectionModel::Row;
    // Given the name exactly as typed; true when the rename was accepted.
    using RenameHandler = std::function<bool(const std::string& name)>;
    // True when the layout was deleted.
    using DeleteHandler = std::function<bool()>;

    LayoutRowView(Row row, bool showsProfileBadge, RenameHandler onRename, DeleteHandler onDelete,
                  QWidget* parent = nullptr);

    // A redraw: the same layout as it is now. The view state stays.
    void setRow(Row row, bool showsProfileBadge);
    const Row& row() const { return row_; }
    bool showsProfileBadge() const { return showsProfileBadge_; }

    const QString& draftName() const { return draftName_; }
    bool isRenaming() const { return isRenaming_; }
    bool isShowingDeleteConfirmation() const { return isShowingDeleteConfirmation_; }

    void startRename();
    void cancelRename();
    // The editor closes only when the rename is accepted; a refused one keeps the typed text.
    void commitRename();
    // Asks first; only "Delete" in the dialog deletes.
    void requestDelete();

    // The badge texts in the order shown.
    QStringList badgeTexts() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void setDraftName(const QString& name);
    void setRenaming(bool renaming);
    void ensureEditor();
    void updateEditor();
    void rebuildBadges();
    void confirmationAnswered(bool deleteChosen);

    Row row_;
    bool showsProfileBadge_;
    RenameHandler onRename_;
    DeleteHandler onDelete_;
    QString draftName_;
    bool isRenaming_ = false;
    bool isShowingDeleteConfirmation_ = false;

    QWidget* idle_;
    settingsText::ElidedLabel* nameLabel_;
    QPushButton* deleteButton_;
    QWidget* editor_ = nullptr;
    QLineEdit* nameField_ = nullptr;
    QPushButton* saveButton_ = nullptr;
    QWidget* badges_;
    QMessageBox* confirmation_ = nullptr;
};

} // namespace virelo
