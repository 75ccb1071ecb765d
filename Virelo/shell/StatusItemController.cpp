#include "Virelo/shell/StatusItemController.h"

#include "Virelo/data/CurrentProfileViewModel.h"
#include "Virelo/data/KeyCombo.h"
#include "Virelo/data/ProfileStore.h"
#include "Virelo/engine/PermissionStatusViewModel.h"
#include "Virelo/settings/SettingsText.h"
#include "Virelo/shell/CapturePopoverController.h"
#include "Virelo/shell/MenuKeyEquivalents.h"
#include "Virelo/shortcuts/ShortcutManager.h"
#include "Virelo/ui/MnemonicText.h"
#include "Virelo/ui/SymbolIcons.h"

#include <QApplication>
#include <QCursor>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QVariant>
#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace virelo {

namespace {

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

// A name as an item shows it: cut at the end when it is long, with its "&" kept as typed. The
// tooltip of a cut item holds the whole name.
struct ItemTitle {
    QString text;
    QString toolTip;
};

ItemTitle itemTitle(const QString& name, const QString& suffix = {}) {
    // Half the limit in characters fits whatever they are; most names take no measuring.
    if (name.size() <= StatusItemController::longestItemName / 2)
        return {literalMnemonicText(name + suffix), {}};
    const QFontMetrics metrics(QApplication::font("QMenu"));
    const int limit = metrics.averageCharWidth() * StatusItemController::longestItemName;
    const QString shown = metrics.elidedText(name, Qt::ElideRight, limit);
    return {literalMnemonicText(shown + suffix), shown == name ? QString() : name + suffix};
}

void applyTitle(QAction& item, const ItemTitle& title) {
    item.setText(title.text);
    if (!title.toolTip.isEmpty())
        item.setToolTip(settingsText::plainToolTip(title.toolTip));
}

// An item set up in full before the menu holds it: each change to an item the menu holds is an
// event to the menu, and at hundreds of items those events cost more than the items.
QAction* newItem(QMenu& menu, const ItemTitle& title) {
    auto* item = new QAction(&menu);
    applyTitle(*item, title);
    return item;
}

QAction* addInfo(QMenu& menu, const ItemTitle& title, const char* name = nullptr) {
    QAction* item = newItem(menu, title);
    item->setEnabled(false);
    if (name)
        item->setObjectName(name);
    menu.addAction(item);
    return item;
}

QAction* addInfo(QMenu& menu, const QString& text, const char* name = nullptr) {
    return addInfo(menu, ItemTitle{literalMnemonicText(text), {}}, name);
}

// The selector names the action the item performs; it is the item's object name too.
QAction* addItem(QMenu& menu, const ItemTitle& title, const char* selector,
                 const QKeySequence& keyEquivalent = QKeySequence(), const QVariant& data = QVariant()) {
    QAction* item = newItem(menu, title);
    item->setObjectName(selector);
    item->setShortcut(keyEquivalent);
    item->setData(data);
    menu.addAction(item);
    return item;
}

QAction* addItem(QMenu& menu, const QString& text, const char* selector,
                 const QKeySequence& keyEquivalent = QKeySequence()) {
    return addItem(menu, ItemTitle{text, {}}, selector, keyEquivalent);
}

QMenu* addSubmenu(QMenu& menu, const ItemTitle& title) {
    auto* submenu = new QMenu(&menu);
    submenu->setToolTipsVisible(true);
    applyTitle(*submenu->menuAction(), title);
    menu.addMenu(submenu);
    return submenu;
}

QMenu* addSubmenu(QMenu& menu, const QString& text) {
    return addSubmenu(menu, ItemTitle{text, {}});
}

// The item carries the layout's identifier, not the layout: at hundreds of layouts, copying each one
// into its item would cost more than building the items.
QAction* addLayoutItem(QMenu& menu, const Uuid& layoutID, const ItemTitle& title, const char* selector,
                       const QKeySequence& keyEquivalent = QKeySequence()) {
    return addItem(menu, title, selector, keyEquivalent, QVariant::fromValue(layoutID));
}

// The layout an item names, as the store holds it when the item is chosen; none when the item names
// none, the layout is gone or the file cannot be read.
std::optional<SavedLayout> representedLayout(const QAction& sender, const ProfileStore& store) {
    if (!sender.data().canConvert<Uuid>())
        return std::nullopt;
    const Uuid layoutID = sender.data().value<Uuid>();
    try {
        for (const auto& [profileID, layouts] : store.layoutsByProfile())
            for (const SavedLayout* layout : layouts)
                if (layout->id == layoutID)
                    return *layout;
    } catch (const std::exception&) {
        return std::nullopt;
    }
    return std::nullopt;
}

// Every profile's layouts from one read of the file: a failed read gives none for any profile, as
// it would for each one read alone.
std::map<Uuid, std::vector<const SavedLayout*>> layoutsByProfileOrNone(const ProfileStore& store) {
    try {
        return store.layoutsByProfile();
    } catch (const std::exception&) {
        return {};
    }
}

const std::vector<const SavedLayout*>&
layoutsOf(const std::map<Uuid, std::vector<const SavedLayout*>>& byProfile, const Uuid& profileID) {
    static const std::vector<const SavedLayout*> none;
    auto found = byProfile.find(profileID);
    return found == byProfile.end() ? none : found->second;
}

// The "V" that stands in for a missing tray glyph.
QIcon letterIcon(const QString& letter) {
    QPixmap pixmap(StatusItemController::iconSize * 2, StatusItemController::iconSize * 2);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(StatusItemController::iconSize * 3 / 2);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(pixmap.rect(), Qt::AlignCenter, letter);
    painter.end();
    QIcon icon(pixmap);
    icon.setIsMask(true);
    return icon;
}

} // namespace

QIcon StatusItemController::trayImage(const QIcon& mask) {
    QIcon image;
    for (int size : {iconSize, iconSize * 2}) {
        const QPixmap glyph = mask.pixmap(size);
        // A light rim keeps the black glyph visible on dark panels, whose colour a tray does not tell.
        QImage rim = glyph.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QPainter tint(&rim);
        tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tint.fillRect(rim.rect(), QColor(255, 255, 255, 220));
        tint.end();
        QPixmap composed(glyph.size());
        composed.fill(Qt::transparent);
        QPainter painter(&composed);
        const int reach = std::max(1, size / iconSize);
        for (int dx = -reach; dx <= reach; ++dx)
            for (int dy = -reach; dy <= reach; ++dy)
                if (dx || dy)
                    painter.drawImage(dx, dy, rim);
        painter.drawPixmap(0, 0, glyph);
        painter.end();
        image.addPixmap(composed);
    }
    return image;
}

void StatusItemController::DeleteLater::operator()(QMenu* menu) const {
    menu->deleteLater();
}

StatusItemController::StatusItemController(EventLoop& loop,
                                           PermissionStatusViewModel& permissionStatusViewModel,
                                           CurrentProfileViewModel& currentProfileViewModel,
                                           ProfileListViewModel& profileListViewModel,
                                           CapturePopoverController& capturePopoverController,
                                           ProfileStore& profileStore, RestoreService restoreService,
                                           RestoreDebugStore& restoreDebugStore,
                                           ShortcutManager& shortcutManager, Environment environment)
    : loop_(loop), permissionStatusViewModel_(permissionStatusViewModel),
      currentProfileViewModel_(currentProfileViewModel), profileListViewModel_(profileListViewModel),
      capturePopoverController_(capturePopoverController), profileStore_(profileStore),
      restoreService_(std::move(restoreService)), restoreDebugStore_(restoreDebugStore),
      shortcutManager_(shortcutManager), environment_(std::move(environment)),
      self_(std::make_shared<StatusItemController*>(this)) {
    if (!environment_.loadImage)
        environment_.loadImage = [](QStringView name) { return symbolIcon(name); };
    configureButton();
    statusItem_.setToolTip("Virelo");
    // A plain click opens the menu too, as the context click does.
    QObject::connect(&statusItem_, &QSystemTrayIcon::activated,
                     [this](QSystemTrayIcon::ActivationReason why) {
                         if (why == QSystemTrayIcon::Trigger && menu_ && !menu_->isVisible())
                             menu_->popup(QCursor::pos());
                     });
    setupBindings();
    rebuildMenu();
    statusItem_.show();
}

StatusItemController::~StatusItemController() {
    *self_ = nullptr;
    statusItem_.setContextMenu(nullptr);
}

void StatusItemController::configureButton() {
    QIcon glyph = environment_.loadImage(u"MenuBarGlyph");
    if (!glyph.isNull()) {
        glyph.setIsMask(true);
        title_.clear();
        statusItem_.setIcon(trayImage(glyph));
    } else {
        title_ = "V";
        statusItem_.setIcon(trayImage(letterIcon(title_)));
    }
}

void StatusItemController::setupBindings() {
    auto rebuild = [self = self_](const auto&) {
        if (*self)
            (*self)->rebuildMenu();
    };
    cancellables_.push_back(permissionStatusViewModel_.subscribe(loop_, rebuild));
    cancellables_.push_back(currentProfileViewModel_.currentProfileName().subscribe(loop_, rebuild));
    cancellables_.push_back(currentProfileViewModel_.suggestedProfileName().subscribe(loop_, rebuild));
}

std::unique_ptr<QMenu, StatusItemController::DeleteLater> StatusItemController::newMenu() {
    std::unique_ptr<QMenu, DeleteLater> menu(new QMenu);
    menu->setObjectName("statusMenu");
    menu->setToolTipsVisible(true);
    QMenu* raw = menu.get();
    QObject::connect(raw, &QMenu::aboutToShow, [this, raw] {
        if (raw != menu_.get())
            return;
        // The open menu answers its own key equivalents; the global shortcuts would restore a
        // layout a second time, with the other trigger.
        shortcutsPausedByMenu_ = shortcutManager_.isMonitoring();
        if (shortcutsPausedByMenu_)
            shortcutManager_.stopMonitoring();
        menuNeedsUpdate();
    });
    new MenuKeyEquivalents(*raw, environment_.keyPositions);
    QObject::connect(raw, &QMenu::aboutToHide, [self = self_, raw] {
        StatusItemController* controller = *self;
        if (!controller || raw != controller->menu_.get())
            return;
        controller->resumeShortcuts();
        if (!controller->rebuildWhenClosed_)
            return;
        // After the chosen item's action, which runs once the menu is hidden.
        controller->loop_.post([self] {
            if (*self && (*self)->rebuildWhenClosed_)
                (*self)->rebuildMenu();
        });
    });
    return menu;
}

void StatusItemController::resumeShortcuts() {
    if (!shortcutsPausedByMenu_)
        return;
    shortcutsPausedByMenu_ = false;
    // Access may have gone while the menu was open; then the shortcuts stay off.
    if (permissionStatusViewModel_.state() == AccessibilityPermissionState::granted)
        shortcutManager_.startMonitoring();
}

void StatusItemController::rebuildMenu() {
    if (menu_ && menu_->isVisible()) {
        rebuildWhenClosed_ = true;
        return;
    }
    rebuildWhenClosed_ = false;
    auto menu = newMenu();
    buildMenu(*menu);
    statusItem_.setContextMenu(menu.get());
    menu_ = std::move(menu);
}

void StatusItemController::menuNeedsUpdate() {
    permissionStatusViewModel_.recheckWithoutPolling();
    currentProfileViewModel_.refresh();
    if (menu_)
        buildMenu(*menu_);
}

void StatusItemController::buildMenu(QMenu& menu) {
    menu.clear();
    // clear() leaves the submenus of the last build behind.
    for (QMenu* submenu : menu.findChildren<QMenu*>(Qt::FindDirectChildrenOnly))
        delete submenu;
    if (permissionStatusViewModel_.state() == AccessibilityPermissionState::granted)
        buildGrantedItems(menu);
    else
        buildPermissionItems(menu);
    buildTail(menu);
    assignTargets(menu);
}

void StatusItemController::buildGrantedItems(QMenu& menu) {
    const auto& current = currentProfileViewModel_.currentProfileName().value();
    const auto& suggested = currentProfileViewModel_.suggestedProfileName().value();
    addInfo(menu, "Current Display Setup");
    addInfo(menu, current     ? itemTitle(qs(*current))
                  : suggested ? itemTitle(qs(*suggested))
                              : ItemTitle{"No matched display setup yet", {}});
    if (const auto& explanation = currentProfileViewModel_.matchExplanation().value())
        addInfo(menu, qs(*explanation));
    if (currentProfileViewModel_.requiresConfirmation().value())
        addItem(menu, "Confirm Suggested Setup", "confirmSuggestedProfile");
    menu.addSeparator();
    addItem(menu, QString::fromUtf8("Save Layout\u2026"), "saveCurrentLayout");

    std::optional<Uuid> matchedID;
    try {
        matchedID = capturePopoverController_.captureService().matchedProfileID();
    } catch (const std::exception&) {
        matchedID.reset();
    }
    // One read serves the whole menu: at hundreds of layouts every further read of the file, or
    // copy of its layouts, costs more than building the items. Nothing below reads layouts.json.
    const std::map<Uuid, std::vector<const SavedLayout*>> byProfile =
        matchedID ? layoutsByProfileOrNone(profileStore_) : std::map<Uuid, std::vector<const SavedLayout*>>{};
    if (matchedID) {
        const std::vector<const SavedLayout*>& layouts = layoutsOf(byProfile, *matchedID);
        if (!layouts.empty()) {
            QMenu* update = addSubmenu(menu, "Update Layout");
            for (const SavedLayout* layout : layouts)
                addLayoutItem(*update, layout->id, itemTitle(qs(layout->name)), "quickUpdateLayout");
        }
    }
    menu.addSeparator();

    if (!matchedID) {
        addInfo(menu, "No Display Setup Matched");
        return;
    }
    const std::vector<const SavedLayout*>& layouts = layoutsOf(byProfile, *matchedID);
    std::vector<MonitorProfile> profiles;
    try {
        profiles = profileStore_.loadProfiles();
    } catch (const std::exception&) {
        profiles.clear();
    }
    std::optional<Uuid> defaultLayoutID;
    for (const MonitorProfile& profile : profiles)
        if (profile.id == *matchedID) {
            defaultLayoutID = profileStore_.resolvedDefaultLayoutID(profile);
            break;
        }

    if (layouts.empty()) {
        addInfo(menu, "No Saved Layouts");
    } else {
        addInfo(menu, "Restore Layout");
        const auto& shortcuts = shortcutManager_.layoutShortcuts().value();
        for (const SavedLayout* layout : layouts) {
            const ItemTitle title =
                itemTitle(qs(layout->name), defaultLayoutID == layout->id ? QString(" (auto)") : QString());
            const auto shortcut = shortcuts.find(layout->id);
            addLayoutItem(menu, layout->id, title, "restoreLayout",
                          shortcut != shortcuts.end() ? keyEquivalent(shortcut->second) : QKeySequence());
        }
    }

    std::vector<std::pair<const MonitorProfile*, const std::vector<const SavedLayout*>*>> others;
    for (const MonitorProfile& profile : profiles) {
        if (profile.id == *matchedID)
            continue;
        const std::vector<const SavedLayout*>& otherLayouts = layoutsOf(byProfile, profile.id);
        if (!otherLayouts.empty())
            others.emplace_back(&profile, &otherLayouts);
    }
    if (others.empty())
        return;
    QMenu* otherSetups = addSubmenu(menu, "Other Display Setups");
    // At hundreds of layouts the other setups' layouts are most of the items, and no key equivalent
    // reaches them. So their items wait until this submenu first opens, which is before it places
    // the setups' submenus beside their rows; they show the layouts as read now.
    struct PendingSetup {
        QMenu* menu;
        std::vector<std::pair<Uuid, std::string>> layouts;
    };
    auto pending = std::make_shared<std::vector<PendingSetup>>();
    for (const auto& [profile, otherLayouts] : others) {
        pending->push_back({addSubmenu(*otherSetups, itemTitle(qs(profile->name))), {}});
        PendingSetup& setup = pending->back();
        setup.layouts.reserve(otherLayouts->size());
        for (const SavedLayout* layout : *otherLayouts)
            setup.layouts.emplace_back(layout->id, layout->name);
    }
    QObject::connect(otherSetups, &QMenu::aboutToShow, otherSetups, [self = self_, pending] {
        StatusItemController* controller = *self;
        if (!controller)
            return;
        for (const PendingSetup& setup : *pending) {
            for (const auto& [layoutID, name] : setup.layouts)
                addLayoutItem(*setup.menu, layoutID, itemTitle(qs(name)), "restoreLayout");
            controller->assignTargets(*setup.menu);
        }
        pending->clear();
    });
}

void StatusItemController::buildPermissionItems(QMenu& menu) {
    const bool denied = permissionStatusViewModel_.state() == AccessibilityPermissionState::denied;
    addInfo(menu, denied ? "Accessibility access is required" : "Checking Accessibility permission");
    addItem(menu, "Open Accessibility Settings", "openAccessibilitySettings",
            QKeySequence(Qt::CTRL | Qt::Key_Comma));
    addItem(menu, "Recheck Permission", "recheckPermission", QKeySequence(Qt::CTRL | Qt::Key_R));
}

void StatusItemController::buildTail(QMenu& menu) {
    menu.addSeparator();
    addItem(menu, QString::fromUtf8("Settings\u2026"), "openSettings",
            QKeySequence(Qt::CTRL | Qt::Key_Comma));
    menu.addSeparator();
    addInfo(menu, betaLabel(environment_.versionString), "betaLabel");
    addItem(menu, "Quit Virelo", "quit", QKeySequence(Qt::CTRL | Qt::Key_Q));
}

void StatusItemController::assignTargets(QMenu& menu) {
    for (QAction* item : menu.actions()) {
        if (QMenu* submenu = item->menu())
            assignTargets(*submenu);
        // Info items never trigger; only the beta label among them has a name.
        const QString selector = item->objectName();
        if (selector.isEmpty() || !item->isEnabled())
            continue;
        QObject::connect(item, &QAction::triggered, item,
                         [this, item, selector] { perform(selector, *item); });
    }
}

void StatusItemController::perform(const QString& actionName, QAction& sender) {
    if (actionName == "openSettings")
        openSettings();
    else if (actionName == "openAccessibilitySettings")
        openAccessibilitySettings();
    else if (actionName == "recheckPermission")
        recheckPermission();
    else if (actionName == "saveCurrentLayout")
        saveCurrentLayout();
    else if (actionName == "quickUpdateLayout")
        quickUpdateLayout(sender);
    else if (actionName == "restoreLayout")
        restoreLayout(sender);
    else if (actionName == "confirmSuggestedProfile")
        confirmSuggestedProfile();
    else if (actionName == "quit")
        quit();
}

void StatusItemController::openSettings() {
    if (environment_.openSettings)
        environment_.openSettings();
}

void StatusItemController::openAccessibilitySettings() {
    if (environment_.openAccessibilitySettings)
        environment_.openAccessibilitySettings();
}

void StatusItemController::recheckPermission() {
    permissionStatusViewModel_.recheck();
    currentProfileViewModel_.refresh();
}

void StatusItemController::saveCurrentLayout() {
    capturePopoverController_.toggleSavePopover(statusItem_.geometry());
}

void StatusItemController::quickUpdateLayout(const QAction& sender) {
    const std::optional<SavedLayout> layout = representedLayout(sender, profileStore_);
    if (!layout)
        return;
    capturePopoverController_.updateLayout(qs(layout->name), layout->profileID);
    rebuildMenu();
}

void StatusItemController::restoreLayout(const QAction& sender) {
    permissionStatusViewModel_.refresh();
    const std::optional<SavedLayout> layout = representedLayout(sender, profileStore_);
    if (!layout)
        return;
    const RestoreResult result = restoreService_.restore(*layout);
    restoreDebugStore_.record(*layout, result, RestoreTriggerSource::menuBar, loop_.systemNow());
    showRestoreFeedback(result);
    rebuildMenu();
}

void StatusItemController::confirmSuggestedProfile() {
    currentProfileViewModel_.confirmSuggestedProfile();
}

void StatusItemController::quit() {
    if (environment_.quit)
        environment_.quit();
}

void StatusItemController::showRestoreFeedback(const RestoreResult& result) {
    const std::uint64_t token = ++feedbackToken_;
    const char16_t* symbol = result.isFullSuccess()      ? u"checkmark.circle.fill"
                             : result.isPartialSuccess() ? u"exclamationmark.triangle.fill"
                                                         : u"xmark.circle";
    QIcon image = environment_.loadImage(symbol);
    if (!image.isNull()) {
        image.setIsMask(true);
        statusItem_.setIcon(trayImage(image));
        title_.clear();
    }
    feedbackReset_ = loop_.after(feedbackDuration, [self = self_, token] {
        if (*self && (*self)->feedbackToken_ == token)
            (*self)->configureButton();
    });
}

QString StatusItemController::betaLabel(const std::optional<std::string>& versionString) {
    if (!versionString || versionString->empty())
        return QString::fromUtf8("Beta \u2014 free during beta");
    return QString::fromUtf8("Beta v") + qs(*versionString) + QString::fromUtf8(" \u2014 free during beta");
}

QKeySequence StatusItemController::keyEquivalent(const KeyCombo& combo) {
    const QString name = qs(combo.keyName()).toLower();
    if (name.size() != 1)
        return {};
    int key = 0;
    switch (name.front().unicode()) {
    case u'\u2190':
        key = Qt::Key_Left;
        break;
    case u'\u2192':
        key = Qt::Key_Right;
        break;
    case u'\u2193':
        key = Qt::Key_Down;
        break;
    case u'\u2191':
        key = Qt::Key_Up;
        break;
    default:
        // Qt names a printable key by its upper-case character.
        key = name.front().toUpper().unicode();
    }
    Qt::KeyboardModifiers modifiers;
    const KeyCombo::ModifierSet set = combo.modifiers();
    if (set.contains(KeyCombo::ModifierSet::control))
        modifiers |= Qt::ControlModifier;
    if (set.contains(KeyCombo::ModifierSet::option))
        modifiers |= Qt::AltModifier;
    if (set.contains(KeyCombo::ModifierSet::shift))
        modifiers |= Qt::ShiftModifier;
    if (set.contains(KeyCombo::ModifierSet::command))
        modifiers |= Qt::MetaModifier;
    return QKeySequence(QKeyCombination(modifiers, Qt::Key(key)));
}

} // namespace virelo
