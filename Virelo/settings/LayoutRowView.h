#pragma once

#include "Virelo/settings/LayoutManagementSectionModel.h"

#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>

class QLineEdit;
class QMessageBox;
class QPushButton;

namespace virelo {

class FlowLayout;
class LayoutBadge;
class LayoutRowMeasures;

namespace settingsText {
class ElidedTextItem;
}

// One saved layout: its name with "Rename" and "Delete", or the inline rename editor, above its
// badges. The rename and confirmation state belongs to the layout, so the saved-layouts block
// keeps one view per layout identifier across redraws and hands it the newer row.
//
// A card shows dozens of rows, so the row draws its name and badges itself: only what takes the
// focus or a click is a widget. For assistive tools each drawn text is a static text of its own.
class LayoutRowView : public QWidget {
    Q_OBJECT
public:
    using Row = LayoutManagementSectionModel::Row;
    // Given the name exactly as typed; true when the rename was accepted.
    using RenameHandler = std::function<bool(const std::string& name)>;
    // True when the layout was deleted.
    using DeleteHandler = std::function<bool()>;

    // Rows of one block share `measures`, so what they show alike is measured once.
    LayoutRowView(Row row, bool showsProfileBadge, RenameHandler onRename, DeleteHandler onDelete,
                  std::shared_ptr<LayoutRowMeasures> measures = nullptr, QWidget* parent = nullptr);
    ~LayoutRowView() override;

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

    // What the row draws: the name first, then the badges, each as shown (a long one cut at the
    // end) with the tool tip that gives it whole, and where it stands in the row.
    struct DrawnText {
        QString text;
        QString toolTip;
        QRect area;
        bool shown;
    };
    int drawnTextCount() const;
    DrawnText drawnText(int index) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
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
    std::shared_ptr<LayoutRowMeasures> measures_;
    QString draftName_;
    bool isRenaming_ = false;
    bool isShowingDeleteConfirmation_ = false;

    const LayoutBadge& badge(int index) const;
    // The first line holds the name and its buttons, or the editor; the badges wrap below it. The
    // row places them itself, as a column and a line of box layouts would: a card lays out dozens
    // of rows at a time.
    QSize firstLineSize(bool minimum) const;
    void placeContent();
    // Tells assistive tools when the name shows other text than `shownBefore`.
    void announceName(const QString& shownBefore);
    void contentChanged();

    std::unique_ptr<settingsText::ElidedTextItem> name_;
    QPushButton* renameButton_;
    QPushButton* deleteButton_;
    QWidget* editor_ = nullptr;
    QLineEdit* nameField_ = nullptr;
    QPushButton* saveButton_ = nullptr;
    std::unique_ptr<FlowLayout> badges_;
    bool placed_ = false; // false while the content has changed since it was placed
    QMessageBox* confirmation_ = nullptr;
};

} // namespace virelo
