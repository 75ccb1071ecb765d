#include "Virelo/settings/ProfileSettingsView.h"

#include "Virelo/data/CurrentProfileViewModel.h"
#include "Virelo/data/ProfileListViewModel.h"
#include "Virelo/data/ProfileStore.h"
#include "Virelo/settings/CaptureSettingsView.h"
#include "Virelo/settings/LayoutManagementSection.h"
#include "Virelo/settings/ProminentButton.h"
#include "Virelo/settings/SettingsText.h"
#include "Virelo/ui/Card.h"

#include <QPushButton>

namespace virelo {

using namespace settingsText;

namespace {
const QString noMatch = QStringLiteral("No saved setup matched yet");
} // namespace

ProfileSettingsView::ProfileSettingsView(ProfileListViewModel& viewModel,
                                         CurrentProfileViewModel* currentProfileViewModel,
                                         std::optional<CaptureService> captureService,
                                         ProfileStore* profileStore, ShortcutManager* shortcutManager,
                                         bool showsHeader, QWidget* parent)
    : QWidget(parent), viewModel_(viewModel), currentProfileViewModel_(currentProfileViewModel),
      captureService_(std::move(captureService)), profileStore_(profileStore),
      shortcutManager_(shortcutManager) {
    setObjectName(QStringLiteral("profileSettingsView"));
    auto* column = settingsText::column(16, this);

    if (showsHeader) {
        column->addWidget(singleLine(QStringLiteral("Layouts"), FontRole::title3, QFont::DemiBold));
        column->addWidget(label(QStringLiteral("Layouts are the only saved items you manage. Virelo keeps "
                                               "display setup matching in the background."),
                                FontRole::body, QFont::Normal, Tone::secondary));
    }

    auto* card = new Card(14, this);
    card->setObjectName(QStringLiteral("currentSetupCard"));
    auto* cardColumn = settingsText::column(8, card);
    auto* cardHeader = new QHBoxLayout;
    cardHeader->addWidget(singleLine(QStringLiteral("Current Display Setup"), FontRole::headline));
    cardHeader->addStretch(1);
    auto* detect = new QPushButton(QStringLiteral("Detect Setup"), card);
    detect->setObjectName(QStringLiteral("detectSetupButton"));
    detect->setAutoDefault(false);
    makeProminent(*detect);
    cardHeader->addWidget(detect);
    cardColumn->addLayout(cardHeader);
    setupNameLabel_ = new ElidedLabel(noMatch, card);
    setupNameLabel_->setFont(style::font(FontRole::body));
    style::setSecondary(*setupNameLabel_);
    setupNameLabel_->setObjectName(QStringLiteral("currentSetupName"));
    cardColumn->addWidget(setupNameLabel_);
    explanationLabel_ = label({}, FontRole::caption, QFont::Normal, Tone::secondary);
    explanationLabel_->setObjectName(QStringLiteral("matchExplanation"));
    cardColumn->addWidget(explanationLabel_);
    cardColumn->addWidget(label(QStringLiteral("New layouts are saved against this setup automatically."),
                                FontRole::caption, QFont::Normal, Tone::secondary));
    column->addWidget(card);
    connect(detect, &QPushButton::clicked, this, [this] {
        if (!currentProfileViewModel_)
            return;
        currentProfileViewModel_->detectSetup();
    });

    if (captureService_ && profileStore_) {
        captureSettingsView_ = new CaptureSettingsView(
            *captureService_, *profileStore_, matchedProfileID(),
            [this] {
                reloadProfiles();
                refreshCurrentProfile();
            },
            this);
        column->addWidget(captureSettingsView_);
    }

    if (profileStore_) {
        layoutManagementSection_ = new LayoutManagementSection(
            LayoutManagementSectionModel({}, std::nullopt, nullptr, nullptr, nullptr, nullptr), this);
        column->addWidget(layoutManagementSection_);
    } else {
        placeholderLabel_ = label({}, FontRole::body, QFont::Normal, Tone::secondary);
        placeholderLabel_->setObjectName(QStringLiteral("currentProfilePlaceholder"));
        column->addWidget(placeholderLabel_);
    }
    column->addStretch(1);

    redraw();
    auto redrawSoon = [this](const auto&) { scheduleRedraw(); };
    subscriptions_.push_back(viewModel_.profiles().subscribe(redrawSoon));
    subscriptions_.push_back(viewModel_.currentProfilePlaceholder().subscribe(redrawSoon));
    // The displays change under an open pane: the card, the current section and the sheet follow.
    if (currentProfileViewModel_) {
        subscriptions_.push_back(currentProfileViewModel_->currentProfileName().subscribe(redrawSoon));
        subscriptions_.push_back(currentProfileViewModel_->suggestedProfileName().subscribe(redrawSoon));
        subscriptions_.push_back(currentProfileViewModel_->matchExplanation().subscribe(redrawSoon));
    }
}

void ProfileSettingsView::scheduleRedraw() {
    if (redrawPending_)
        return;
    redrawPending_ = true;
    QMetaObject::invokeMethod(
        this, [this] { redraw(); }, Qt::QueuedConnection);
}

void ProfileSettingsView::redraw() {
    redrawPending_ = false;
    redrawCurrentSetupCard();
    const std::optional<Uuid> matched = captureService_ ? matchedProfileID() : std::nullopt;
    if (captureSettingsView_)
        captureSettingsView_->setCurrentProfileID(matched);
    if (layoutManagementSection_) {
        std::function<void()> refresh;
        if (currentProfileViewModel_)
            refresh = [this] { refreshCurrentProfile(); };
        layoutManagementSection_->setModel(LayoutManagementSectionModel(
            *viewModel_.profiles(), currentProfileViewModel_ ? matched : std::nullopt, profileStore_,
            shortcutManager_, [this] { reloadProfiles(); }, refresh));
    }
    if (placeholderLabel_)
        placeholderLabel_->setText(QString::fromStdString(*viewModel_.currentProfilePlaceholder()));
}

void ProfileSettingsView::redrawCurrentSetupCard() {
    QString name = noMatch;
    std::optional<std::string> explanation;
    if (currentProfileViewModel_) {
        if (const auto& current = *currentProfileViewModel_->currentProfileName())
            name = QString::fromStdString(*current);
        else if (const auto& suggested = *currentProfileViewModel_->suggestedProfileName())
            name = QString::fromStdString(*suggested);
        explanation = *currentProfileViewModel_->matchExplanation();
    }
    setupNameLabel_->setFullText(name);
    explanationLabel_->setText(explanation ? QString::fromStdString(*explanation) : QString());
    explanationLabel_->setVisible(explanation.has_value());
}

std::optional<Uuid> ProfileSettingsView::matchedProfileID() const {
    try {
        return captureService_->matchedProfileID();
    } catch (...) {
        return std::nullopt;
    }
}

void ProfileSettingsView::reloadProfiles() {
    viewModel_.reload();
}

void ProfileSettingsView::refreshCurrentProfile() {
    if (currentProfileViewModel_)
        currentProfileViewModel_->refresh();
}

} // namespace virelo
