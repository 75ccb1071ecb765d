#include "Virelo/settings/ProfileSettingsView.h"

#include "Virelo/data/CurrentProfileViewModel.h"
#include "Virelo/data/ProfileListViewModel.h"
#include "Virelo/data/ProfileStore.h"
#include "Virelo/settings/CaptureSettingsView.h"
#include "Virelo/settings/LayoutManagementSection.h"
#include "Virelo/settings/ProminentButton.h"
#include "Virelo/ui/Card.h"
#include "Virelo/ui/Style.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace virelo {

namespace {
QLabel* label(const QString& text, FontRole role, bool secondary, QWidget* parent,
              QFont::Weight weight = QFont::Normal) {
    auto* result = new QLabel(text, parent);
    result->setTextFormat(Qt::PlainText);
    result->setFont(style::font(role, weight));
    // Headings keep one line; the longer lines wrap in a narrow window.
    result->setWordWrap(role != FontRole::headline && role != FontRole::title3);
    if (secondary)
        style::setSecondary(*result);
    return result;
}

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
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    if (showsHeader) {
        column->addWidget(label(QStringLiteral("Layouts"), FontRole::title3, false, this, QFont::DemiBold));
        column->addWidget(
            label(QStringLiteral("Layouts are the only saved items you manage. Virelo keeps display "
                                 "setup matching in the background."),
                  FontRole::body, true, this));
    }

    auto* card = new Card(14, this);
    card->setObjectName(QStringLiteral("currentSetupCard"));
    auto* cardColumn = new QVBoxLayout(card);
    // The card pads its content itself.
    cardColumn->setContentsMargins(0, 0, 0, 0);
    cardColumn->setSpacing(8);
    auto* cardHeader = new QHBoxLayout;
    cardHeader->addWidget(label(QStringLiteral("Current Display Setup"), FontRole::headline, false, card));
    cardHeader->addStretch(1);
    auto* detect = new QPushButton(QStringLiteral("Detect Setup"), card);
    detect->setObjectName(QStringLiteral("detectSetupButton"));
    detect->setAutoDefault(false);
    makeProminent(*detect);
    cardHeader->addWidget(detect);
    cardColumn->addLayout(cardHeader);
    setupNameLabel_ = label(noMatch, FontRole::body, true, card);
    setupNameLabel_->setObjectName(QStringLiteral("currentSetupName"));
    cardColumn->addWidget(setupNameLabel_);
    explanationLabel_ = label({}, FontRole::caption, true, card);
    explanationLabel_->setObjectName(QStringLiteral("matchExplanation"));
    cardColumn->addWidget(explanationLabel_);
    cardColumn->addWidget(label(QStringLiteral("New layouts are saved against this setup automatically."),
                                FontRole::caption, true, card));
    column->addWidget(card);
    connect(detect, &QPushButton::clicked, this, [this] {
        if (!currentProfileViewModel_)
            return;
        currentProfileViewModel_->detectSetup();
        // The pane watches only the profile list; the card it just changed is drawn again here.
        scheduleRedraw();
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
        placeholderLabel_ = label({}, FontRole::body, true, this);
        placeholderLabel_->setObjectName(QStringLiteral("currentProfilePlaceholder"));
        column->addWidget(placeholderLabel_);
    }
    column->addStretch(1);

    redraw();
    profilesSubscription_ = viewModel_.profiles().subscribe([this](const auto&) { scheduleRedraw(); });
    placeholderSubscription_ =
        viewModel_.currentProfilePlaceholder().subscribe([this](const auto&) { scheduleRedraw(); });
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
    if (captureSettingsView_)
        captureSettingsView_->setCurrentProfileID(matchedProfileID());
    if (layoutManagementSection_) {
        std::optional<std::string> currentName;
        if (currentProfileViewModel_)
            currentName = *currentProfileViewModel_->currentProfileName();
        std::function<void()> refresh;
        if (currentProfileViewModel_)
            refresh = [this] { refreshCurrentProfile(); };
        layoutManagementSection_->setModel(LayoutManagementSectionModel(
            *viewModel_.profiles(), currentName, profileStore_, shortcutManager_,
            [this] { reloadProfiles(); }, refresh));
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
    setupNameLabel_->setText(name);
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
