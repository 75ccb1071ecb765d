#include "Virelo/settings/CaptureSettingsView.h"

#include "Virelo/data/ProfileStore.h"
#include "Virelo/engine/SaveFailureText.h"
#include "Virelo/foundation/Text.h"
#include "Virelo/settings/CaptureSheet.h"
#include "Virelo/settings/ProminentButton.h"
#include "Virelo/settings/SettingsText.h"

#include <QLineEdit>
#include <QPushButton>

namespace virelo {

CaptureSettingsView::CaptureSettingsView(CaptureService captureService, ProfileStore& profileStore,
                                         std::optional<Uuid> currentProfileID, std::function<void()> onSaved,
                                         QWidget* parent)
    : QWidget(parent), captureService_(std::move(captureService)), profileStore_(profileStore),
      currentProfileID_(currentProfileID), onSaved_(std::move(onSaved)) {
    setObjectName(QStringLiteral("captureSettingsView"));
    auto* column = settingsText::column(8, this);
    column->addWidget(settingsText::singleLine(QStringLiteral("Save Layout"), FontRole::headline));
    column->addWidget(settingsText::label(
        QStringLiteral("Save the current window arrangement as a named layout for this display setup."),
        FontRole::body, QFont::Normal, settingsText::Tone::secondary));
    auto* open = new QPushButton(QStringLiteral("Save Current Layout"), this);
    open->setObjectName(QStringLiteral("saveCurrentLayoutButton"));
    open->setAutoDefault(false);
    makeProminent(*open);
    column->addWidget(open, 0, Qt::AlignLeft);
    connect(open, &QPushButton::clicked, this, [this] { setShowCaptureSheet(true); });

    sheet_ = new CaptureSheet(this);
    connect(&sheet_->nameField(), &QLineEdit::textEdited, this, [this](const QString& text) {
        layoutName_ = text;
        sheet_->showError(std::nullopt);
        followConnectedSetup();
        redrawSheet();
    });
    connect(&sheet_->cancelButton(), &QPushButton::clicked, this, [this] {
        setShowCaptureSheet(false);
        setLayoutName({});
    });
    // A failed save keeps the sheet and the typed name, and says why.
    connect(&sheet_->saveButton(), &QPushButton::clicked, this, [this] {
        if (std::optional<std::string> failure = saveLayout()) {
            sheet_->showError(QString::fromStdString(*failure));
            return;
        }
        setShowCaptureSheet(false);
        setLayoutName({});
    });
    // Escape or the window's close button: the sheet goes, the typed name stays.
    connect(sheet_, &QDialog::finished, this, [this] { showCaptureSheet_ = false; });
}

void CaptureSettingsView::setCurrentProfileID(std::optional<Uuid> id) {
    currentProfileID_ = id;
    if (showCaptureSheet_)
        redrawSheet();
}

void CaptureSettingsView::setShowCaptureSheet(bool shown) {
    if (shown == showCaptureSheet_)
        return;
    showCaptureSheet_ = shown;
    if (shown) {
        sheet_->showError(std::nullopt);
        followConnectedSetup();
        redrawSheet();
        sheet_->open();
        sheet_->nameField().setFocus(Qt::OtherFocusReason);
    } else {
        sheet_->hide();
    }
}

void CaptureSettingsView::setLayoutName(const QString& name) {
    layoutName_ = name;
    redrawSheet();
}

void CaptureSettingsView::followConnectedSetup() {
    // The pane may not have drawn since the displays changed; the save resolves the setup connected
    // at that moment, and the warning must name the same one.
    try {
        currentProfileID_ = captureService_.matchedProfileID();
    } catch (...) {
        currentProfileID_.reset();
    }
}

std::vector<std::string> CaptureSettingsView::existingLayoutNames() const {
    std::vector<std::string> names;
    if (!currentProfileID_)
        return names;
    try {
        for (const auto& layout : profileStore_.layouts(*currentProfileID_))
            names.push_back(layout.name);
    } catch (...) {
        names.clear();
    }
    return names;
}

bool CaptureSettingsView::isDuplicateName() const {
    std::string typed = text::lowercased(text::trimmed(layoutName_.toStdString()));
    for (const auto& name : existingLayoutNames())
        if (text::lowercased(name) == typed)
            return true;
    return false;
}

std::optional<std::string> CaptureSettingsView::saveLayout() {
    try {
        Uuid profileID = captureService_.resolveCaptureProfileID();
        captureService_.captureLayout(layoutName_.toStdString(), SavedLayoutKind::appSpecific, profileID);
    } catch (const std::exception& error) {
        return saveFailureText(error);
    }
    if (onSaved_)
        onSaved_();
    return std::nullopt;
}

void CaptureSettingsView::redrawSheet() {
    if (sheet_->nameField().text() != layoutName_)
        sheet_->nameField().setText(layoutName_);
    // The duplicate test reads the store; a hidden sheet has nothing to show.
    if (showCaptureSheet_)
        sheet_->showName(isDuplicateName(), text::trimmed(layoutName_.toStdString()).empty());
}

} // namespace virelo
