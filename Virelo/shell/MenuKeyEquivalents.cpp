#include "Virelo/shell/MenuKeyEquivalents.h"

#include "Virelo/data/KeyCombo.h"
#include "Virelo/platform/qt/QtKeyTranslation.h"
#include "Virelo/shell/StatusItemController.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <vector>

namespace virelo {

namespace {

// The shortcuts a key press may stand for: as Qt names it, and as the key at its position with the
// modifiers held (Shift+1 comes as "!", a layout's combination names the key "1").
std::vector<QKeyCombination> candidates(const QKeyEvent& event, KeyPositions* keyPositions) {
    std::vector<QKeyCombination> result{
        QKeyCombination(event.modifiers() & ~Qt::KeypadModifier, Qt::Key(event.key()))};
    if (const auto key = keyEventFromQt(event, keyPositions)) {
        const QKeySequence positional = StatusItemController::keyEquivalent(
            KeyCombo::fromModifierFlags(key->keyCode, key->modifierFlags));
        if (!positional.isEmpty())
            result.push_back(positional[0]);
    }
    return result;
}

QAction* firstMatching(const QMenu& menu, const std::vector<QKeyCombination>& keys) {
    for (QAction* item : menu.actions()) {
        if (!item->isEnabled() || item->isSeparator())
            continue;
        if (QMenu* submenu = item->menu()) {
            if (QAction* found = firstMatching(*submenu, keys))
                return found;
            continue;
        }
        const QKeySequence shortcut = item->shortcut();
        if (shortcut.count() != 1)
            continue;
        for (const QKeyCombination& key : keys)
            if (shortcut[0] == key)
                return item;
    }
    return nullptr;
}

} // namespace

MenuKeyEquivalents::MenuKeyEquivalents(QMenu& menu, KeyPositions* keyPositions)
    : QObject(&menu), menu_(&menu), keyPositions_(keyPositions) {
    // An application filter installed last runs first: the menu answers before the in-app
    // shortcut monitor sees the key.
    connect(&menu, &QMenu::aboutToShow, this, [this] { qApp->installEventFilter(this); });
    connect(&menu, &QMenu::aboutToHide, this, [this] { qApp->removeEventFilter(this); });
}

QAction* MenuKeyEquivalents::itemFor(const QMenu& menu, const QKeyEvent& event, KeyPositions* keyPositions) {
    if (event.key() == 0 || event.key() == Qt::Key_unknown)
        return nullptr;
    return firstMatching(menu, candidates(event, keyPositions));
}

bool MenuKeyEquivalents::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || !menu_ || !menu_->isVisible())
        return QObject::eventFilter(watched, event);
    QAction* item = itemFor(*menu_, *static_cast<QKeyEvent*>(event), keyPositions_);
    if (!item)
        return QObject::eventFilter(watched, event);
    // As a click: the open menus close, then the item acts.
    for (QWidget* popup = QApplication::activePopupWidget(); popup && popup != menu_;
         popup = QApplication::activePopupWidget())
        popup->close();
    menu_->hide();
    item->trigger();
    return true;
}

} // namespace virelo
