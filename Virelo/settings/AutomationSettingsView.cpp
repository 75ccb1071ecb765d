#include "Virelo/settings/AutomationSettingsView.h"

#include "Virelo/settings/SettingsText.h"
#include "Virelo/ui/Badge.h"
#include "Virelo/ui/Card.h"
#include "Virelo/ui/FlowLayout.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QSignalBlocker>

namespace virelo {

using namespace settingsText;
using Event = AutomationSettingsModel::Event;

AutomationSettingsView::AutomationSettingsView(const SettingsStore& settingsStore, ProfileStore& profileStore,
                                               ProfileListViewModel& profileListViewModel, bool showsHeader,
                                               LaunchAtLoginService launchAtLoginService, EventLoop& loop,
                                               QWidget* parent)
    : QWidget(parent),
      model_(settingsStore, profileStore, profileListViewModel, std::move(launchAtLoginService), loop),
      profileListViewModel_(profileListViewModel) {
    setObjectName("automationSettingsView");
    layout_ = column(16, this);
    if (showsHeader) {
        auto* header = column(6);
        header->addWidget(label("Automation", FontRole::title3, QFont::DemiBold));
        header->addWidget(
            label("Choose when Virelo restores the default layout for the matched display setup.",
                  FontRole::body, QFont::Normal, Tone::secondary));
        layout_->addLayout(header);
    }

    QVBoxLayout* startup = nullptr;
    layout_->addWidget(card(startup, 10, "startupCard"));
    startup->addWidget(label("Startup", FontRole::headline));
    launchAtLogin_ = new QCheckBox("Launch Virelo at login");
    launchAtLogin_->setObjectName("launchAtLoginSwitch");
    connect(launchAtLogin_, &QCheckBox::toggled, this, [this](bool on) {
        model_.setLaunchAtLogin(on);
        redraw();
    });
    startup->addWidget(launchAtLogin_);
    startup->addWidget(
        label("First time you enable this, macOS may ask you to confirm in System Settings > General > "
              "Login Items.",
              FontRole::caption, QFont::Normal, Tone::secondary));
    launchAtLoginError_ = label({}, FontRole::caption);
    launchAtLoginError_->setObjectName("launchAtLoginError");
    style::setTint(*launchAtLoginError_, style::red());
    startup->addWidget(launchAtLoginError_);

    QVBoxLayout* summary = nullptr;
    layout_->addWidget(card(summary, 10, "summaryCard"));
    summary->addWidget(label("Automation Summary", FontRole::headline));
    auto* badgeHolder = new QWidget;
    badges_ = new FlowLayout(8, badgeHolder);
    summary->addWidget(badgeHolder);
    summary->addWidget(
        label("Connect and disconnect should remain the lowest-friction restore path. Wake and unlock "
              "stay secondary.",
              FontRole::caption, QFont::Normal, Tone::secondary));

    QVBoxLayout* events = nullptr;
    layout_->addWidget(card(events, 12, "eventsCard"));
    events->addWidget(label("Auto-Restore Events", FontRole::headline));
    const struct {
        Event event;
        const char* text;
        const char* objectName;
    } switches[] = {
        {Event::connect, "Restore on monitor connect", "restoreOnConnectSwitch"},
        {Event::disconnect, "Restore on monitor disconnect", "restoreOnDisconnectSwitch"},
        {Event::wake, "Restore on wake", "restoreOnWakeSwitch"},
        {Event::unlockLogin, "Restore on unlock/login", "restoreOnUnlockLoginSwitch"},
    };
    for (auto [event, text, objectName] : switches) {
        auto* box = new QCheckBox(text);
        box->setObjectName(objectName);
        connect(box, &QCheckBox::toggled, this, [this, event](bool on) {
            model_.setEvent(event, on);
            redrawSummary();
        });
        events->addWidget(box);
        eventSwitches_[event] = box;
    }

    model_.setOnChange([this] { redraw(); });
    profilesSubscription_ = profileListViewModel_.profiles().subscribe([this](const auto&) { redraw(); });
    redraw();
}

QWidget* AutomationSettingsView::card(QVBoxLayout*& content, int spacing, const QString& objectName) {
    auto* result = new Card(14);
    result->setObjectName(objectName);
    content = column(spacing, result);
    return result;
}

void AutomationSettingsView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    loadSettings();
}

void AutomationSettingsView::loadSettings() {
    model_.loadSettings();
    redraw();
}

void AutomationSettingsView::redraw() {
    {
        // Showing the working copy is no change of a switch; in particular the return of the launch
        // switch after a failure must not ask the system again and clear the error.
        QSignalBlocker quiet(launchAtLogin_);
        launchAtLogin_->setChecked(model_.settings().launchAtLogin);
    }
    for (auto [event, box] : eventSwitches_) {
        QSignalBlocker quiet(box);
        box->setChecked(model_.event(event));
    }
    const auto& error = model_.launchAtLoginError();
    launchAtLoginError_->setText(error ? qs(*error) : QString());
    launchAtLoginError_->setVisible(error.has_value());
    redrawSummary();
    redrawDefaultLayouts();
}

void AutomationSettingsView::redrawSummary() {
    while (QLayoutItem* item = badges_->takeAt(0)) {
        discard(item->widget());
        delete item;
    }
    const AppSettings& settings = model_.settings();
    const QString texts[] = {
        QString::number(model_.activeTriggerCount()) + " active triggers",
        QString::number(model_.setupsWithDefaultsCount()) + " setups with defaults",
        settings.autoRestoreOnConnect ? "Connect On" : "Connect Off",
        settings.autoRestoreOnDisconnect ? "Disconnect On" : "Disconnect Off",
    };
    for (const QString& text : texts) {
        auto* badge = new Badge(text);
        badge->setObjectName("automationBadge");
        badges_->addWidget(badge);
        badge->show();
    }
    relayout(badges_->parentWidget());
}

void AutomationSettingsView::redrawDefaultLayouts() {
    const int position = defaultLayouts_ ? layout_->indexOf(defaultLayouts_) : layout_->count();
    discard(defaultLayouts_);
    defaultLayouts_ = nullptr;
    const auto setups = model_.listedSetups();
    if (setups.empty())
        return;
    QVBoxLayout* content = nullptr;
    defaultLayouts_ = card(content, 12, "defaultLayoutCard");
    content->addWidget(label("Default Layout Per Setup", FontRole::headline));
    content->addWidget(
        label("Virelo auto-restores the default layout for the matched display setup when events above "
              "are triggered.",
              FontRole::caption, QFont::Normal, Tone::secondary));
    for (const auto& setup : setups) {
        auto* entry = new QWidget;
        entry->setObjectName("defaultLayoutRow");
        auto* rowLayout = column(6, entry);
        auto* name = label(qs(setup.profile.name), FontRole::subheadline, QFont::Medium);
        name->setObjectName("setupName");
        rowLayout->addWidget(name);
        auto* picker = new QComboBox;
        picker->setObjectName("defaultLayoutPicker");
        picker->setAccessibleName("Default Layout");
        picker->addItem("None");
        for (const SavedLayout& layout : setup.layouts)
            picker->addItem(qs(layout.name), QString::fromStdString(layout.id.text()));
        const auto selected = model_.defaultLayoutSelection(setup.profile);
        int index = 0;
        for (int i = 1; selected && i < picker->count(); ++i)
            if (picker->itemData(i).toString().toStdString() == selected->text())
                index = i;
        picker->setCurrentIndex(index);
        const MonitorProfile profile = setup.profile;
        connect(picker, &QComboBox::activated, this, [this, picker, profile](int chosen) {
            std::optional<Uuid> layoutID;
            if (chosen > 0)
                layoutID = Uuid::parse(picker->itemData(chosen).toString().toStdString());
            // Reloading the profile list redraws the card.
            model_.chooseDefaultLayout(profile, layoutID);
        });
        rowLayout->addWidget(picker, 0, Qt::AlignLeft);
        auto* divider = new QFrame;
        divider->setFrameShape(QFrame::HLine);
        divider->setFrameShadow(QFrame::Plain);
        style::setSecondary(*divider);
        rowLayout->addWidget(divider);
        content->addWidget(entry);
    }
    layout_->insertWidget(position, defaultLayouts_);
    defaultLayouts_->show();
    relayout(defaultLayouts_);
}

} // namespace virelo
