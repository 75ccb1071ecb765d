#pragma once

#include <QObject>
#include <QPointer>

class QAction;
class QKeyEvent;
class QMenu;

namespace virelo {

class KeyPositions;

// Makes the key equivalents a menu shows act while it is open: a key press that matches the
// shortcut of an enabled item hides the menu and triggers that item as a click would, the first
// item in menu order (submenus included) when several carry the key. Qt reaches the shortcuts of
// a menu only through a window or menu bar that holds it, which a tray menu has not.
class MenuKeyEquivalents : public QObject {
public:
    // Watches the application's key presses from each time the menu opens until it closes.
    // keyPositions is the server's keymap (none: the system's default one); it must outlive this.
    MenuKeyEquivalents(QMenu& menu, KeyPositions* keyPositions);

    // The item a key press chooses in the menu, or none.
    static QAction* itemFor(const QMenu& menu, const QKeyEvent& event, KeyPositions* keyPositions);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QMenu> menu_;
    KeyPositions* keyPositions_;
};

} // namespace virelo
