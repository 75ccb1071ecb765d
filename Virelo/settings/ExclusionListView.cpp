#include "Virelo/settings/ExclusionListView.h"

#include "Virelo/settings/SettingsText.h"
#include "Virelo/ui/Card.h"
#include "Virelo/ui/SymbolIcons.h"

#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace virelo {

using namespace settingsText;

ExclusionListView::ExclusionListView(const SettingsStore& settingsStore, const Workspace* workspace,
                                     bool showsHeader, QWidget* parent)
    : QWidget(parent), model_(settingsStore, workspace) {
    setObjectName("exclusionListView");
    layout_ = column(16, this);
    if (showsHeader) {
        layout_->addWidget(label("Excluded Apps", FontRole::title3, QFont::DemiBold));
        layout_->addWidget(label("These apps are always skipped during layout capture.", FontRole::body,
                                 QFont::Normal, Tone::secondary));
    }

    auto* addRow = row(8);
    field_ = new QLineEdit;
    field_->setObjectName("bundleIDField");
    field_->setPlaceholderText("Bundle ID (e.g. com.apple.finder)");
    addButton_ = new QPushButton("Add App");
    addButton_->setObjectName("addAppButton");
    addButton_->setAutoDefault(false);
    addButton_->setEnabled(false);
    connect(field_, &QLineEdit::textChanged, this, [this](const QString& text) {
        addButton_->setEnabled(model_.canAddBundleID(text.toStdString()));
    });
    connect(addButton_, &QPushButton::clicked, this, [this] { addBundleID(); });
    addRow->addWidget(field_, 1);
    addRow->addWidget(addButton_);

    redrawList();
    layout_->addLayout(addRow);
}

void ExclusionListView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    loadExclusions();
}

void ExclusionListView::loadExclusions() {
    model_.loadExclusions();
    redrawList();
}

void ExclusionListView::addBundleID() {
    if (!model_.addBundleID(field_->text().toStdString()))
        return;
    field_->clear();
    redrawList();
}

void ExclusionListView::removeBundleID(const std::string& bundleID) {
    model_.removeBundleID(bundleID);
    redrawList();
}

void ExclusionListView::redrawList() {
    const int position = list_ ? layout_->indexOf(list_) : layout_->count();
    discard(list_);
    if (model_.excludedBundleIDs().empty()) {
        list_ = label("No excluded apps.", FontRole::body, QFont::Normal, Tone::secondary);
        list_->setObjectName("noExcludedAppsLabel");
    } else {
        auto* card = new Card(14);
        card->setObjectName("exclusionList");
        auto* rows = column(8, card);
        for (const std::string& bundleID : model_.excludedBundleIDs()) {
            const QString name = qs(model_.displayName(bundleID));
            auto* entry = new QWidget;
            entry->setObjectName("exclusionRow");
            auto* line = row(6, entry);
            auto* names = column(2);
            auto* nameLabel = label(name, FontRole::body);
            nameLabel->setObjectName("exclusionName");
            auto* idLabel = monospacedCaption(qs(bundleID), false);
            idLabel->setObjectName("exclusionBundleID");
            names->addWidget(nameLabel);
            names->addWidget(idLabel);
            line->addLayout(names, 1);
            auto* remove = new QToolButton;
            remove->setObjectName("removeBundleIDButton");
            remove->setAutoRaise(true);
            remove->setIcon(tintedSymbolIcon(u"minus.circle.fill", style::red()));
            remove->setAccessibleName("Remove " + name);
            remove->setToolTip(plainToolTip("Remove " + name));
            connect(remove, &QToolButton::clicked, this, [this, bundleID] { removeBundleID(bundleID); });
            line->addWidget(remove, 0, Qt::AlignVCenter);
            rows->addWidget(entry);
        }
        list_ = card;
    }
    layout_->insertWidget(position, list_);
    list_->show();
    relayout(list_);
    addButton_->setEnabled(model_.canAddBundleID(field_->text().toStdString()));
}

} // namespace virelo
