#include "Virelo/settings/LayoutRowAccessible.h"

#include "Virelo/settings/LayoutRowView.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>
#include <QWindow>
#include <vector>

namespace virelo {

namespace {

// One text the row draws, as the static text its own label would have been.
class DrawnTextAccessible : public QAccessibleInterface {
public:
    DrawnTextAccessible(LayoutRowView& row, int index) : row_(&row), index_(index) {}

    bool isValid() const override { return row_ && index_ < row_->drawnTextCount(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return row_ ? row_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(row_); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override {
        if (!isValid())
            return {};
        if (t == QAccessible::Name)
            return row_->drawnText(index_).text;
        if (t == QAccessible::Description)
            return row_->drawnText(index_).toolTip;
        return {};
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        if (!isValid())
            return {};
        const QRect area = row_->drawnText(index_).area;
        return {row_->mapToGlobal(area.topLeft()), area.size()};
    }
    QAccessible::Role role() const override { return QAccessible::StaticText; }
    QAccessible::State state() const override {
        QAccessible::State state;
        state.invisible = !isValid() || !row_->isVisible() || !row_->drawnText(index_).shown;
        return state;
    }

private:
    QPointer<LayoutRowView> row_;
    int index_;
};

class RowAccessible : public QAccessibleWidget {
public:
    explicit RowAccessible(LayoutRowView* row) : QAccessibleWidget(row, QAccessible::Client) {}
    ~RowAccessible() override {
        for (DrawnTextAccessible* text : texts_)
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(text));
    }

    int childCount() const override { return QAccessibleWidget::childCount() + row().drawnTextCount(); }
    QAccessibleInterface* child(int index) const override {
        const int widgets = QAccessibleWidget::childCount();
        if (index == 0)
            return text(0);
        if (index >= 1 && index <= widgets)
            return QAccessibleWidget::child(index - 1);
        if (index > widgets && index < childCount())
            return text(index - widgets);
        return nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        for (std::size_t i = 0; i < texts_.size(); ++i)
            if (texts_[i] == child) {
                if (static_cast<int>(i) >= row().drawnTextCount())
                    return -1;
                return i == 0 ? 0 : QAccessibleWidget::childCount() + static_cast<int>(i);
            }
        const int index = QAccessibleWidget::indexOfChild(child);
        return index < 0 ? -1 : index + 1;
    }

private:
    LayoutRowView& row() const { return *static_cast<LayoutRowView*>(widget()); }
    QAccessibleInterface* text(int index) const {
        if (index >= row().drawnTextCount())
            return nullptr;
        while (static_cast<int>(texts_.size()) <= index) {
            auto* text = new DrawnTextAccessible(row(), static_cast<int>(texts_.size()));
            QAccessible::registerAccessibleInterface(text);
            texts_.push_back(text);
        }
        return texts_[static_cast<std::size_t>(index)];
    }

    mutable std::vector<DrawnTextAccessible*> texts_;
};

} // namespace

QAccessibleInterface* layoutRowAccessible(const QString& key, QObject* object) {
    if (key == QLatin1String("virelo::LayoutRowView"))
        if (auto* row = qobject_cast<LayoutRowView*>(object))
            return new RowAccessible(row);
    return nullptr;
}

} // namespace virelo
