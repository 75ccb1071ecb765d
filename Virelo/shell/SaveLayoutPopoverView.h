#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace virelo {

// The form of the save-layout popover: a name field, a hint when the name replaces an existing
// layout, Cancel and the save button (Return). The handlers run inside the button's action.
class SaveLayoutPopoverView final : public QWidget {
public:
    static constexpr int contentWidth = 280;

    // existingNames: the layouts already saved for the profile, in stored order.
    SaveLayoutPopoverView(QStringList existingNames, std::function<void(const QString&)> onSave,
                          std::function<void()> onCancel, QWidget* parent = nullptr);

    const QString& layoutName() const { return layoutName_; }
    const std::optional<QString>& errorMessage() const { return errorMessage_; }
    const QStringList& existingNames() const { return existingNames_; }

    // The typed name, trimmed and lower-cased, equals an existing name lower-cased (the existing
    // names are not trimmed).
    bool isDuplicateName() const;
    // Calls onSave with the name exactly as typed; does nothing while the trimmed name is empty.
    void save();
    // The error line under the form: why the last save failed. Typing clears it.
    void setErrorMessage(std::optional<QString> message);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void redraw();

    QString layoutName_;
    std::optional<QString> errorMessage_;
    QStringList existingNames_;
    std::function<void(const QString&)> onSave_;
    std::function<void()> onCancel_;

    QLineEdit* nameField_;
    QLabel* duplicateHint_;
    QLabel* errorLabel_;
    QPushButton* saveButton_;
};

} // namespace virelo
