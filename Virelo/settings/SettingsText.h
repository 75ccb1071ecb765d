#pragma once

#include "Virelo/ui/Style.h"

#include <QBoxLayout>
#include <QFontMetrics>
#include <QIcon>
#include <QLabel>
#include <QString>
#include <optional>
#include <string_view>

namespace virelo::settingsText {

enum class Tone { primary, secondary };

// A wrapping label in one of the settings window's text styles.
QLabel* label(const QString& text, FontRole role, QFont::Weight weight = QFont::Normal,
              Tone tone = Tone::primary, QWidget* parent = nullptr);
// The same label kept to one line: headings, names and short facts.
QLabel* singleLine(const QString& text, FontRole role, QFont::Weight weight = QFont::Normal,
                   Tone tone = Tone::primary, QWidget* parent = nullptr);
// Caption size in the fixed-pitch font, secondary, selectable: paths, identifiers, frames.
QLabel* monospacedCaption(const QString& text, bool selectable, QWidget* parent = nullptr);

QString qs(std::string_view text);
// A tool tip reads markup in text that looks like it; this one shows the text as it is.
QString plainToolTip(const QString& text);

// A form's error line: a wrapping red caption, hidden while it has no text.
QLabel* errorLine(QWidget* parent = nullptr);
// Shows the text in an error line, or hides the line for an absent one. Long paths wrap at their
// slashes instead of widening the form.
void setErrorText(QLabel& line, const std::optional<QString>& text);

// One line that ends in an ellipsis when it does not fit; fullText() keeps the whole text, and the
// tooltip shows it while the line is cut.
class ElidedLabel : public QLabel {
public:
    explicit ElidedLabel(const QString& text = {}, QWidget* parent = nullptr);
    const QString& fullText() const { return fullText_; }
    void setFullText(const QString& text);
    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void elide();

    QString fullText_;
};

// The same line drawn by the widget whose layout holds it, without a widget of its own: as tall as
// its font's line, as wide as the layout gives it, centred from top to bottom in a taller place.
class ElidedTextItem : public QLayoutItem {
public:
    explicit ElidedTextItem(const QFont& font);
    void setFullText(const QString& text);
    // The text as drawn: whole until the item is laid out, then cut to its width.
    const QString& shownText() const { return shownText_; }
    // The whole text while the shown one is cut, else empty.
    const QString& toolTip() const { return toolTip_; }
    const QFont& font() const { return font_; }
    void setFont(const QFont& font);
    // Hidden, it takes no place.
    void setHidden(bool hidden);
    bool isHidden() const { return hidden_; }

    QSize sizeHint() const override;
    QSize minimumSize() const override { return sizeHint(); }
    QSize maximumSize() const override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool isEmpty() const override { return hidden_; }
    void setGeometry(const QRect& rect) override;
    QRect geometry() const override { return geometry_; }

private:
    void elide();

    QFont font_;
    QFontMetrics metrics_;
    QString fullText_;
    std::optional<qreal> fullWidth_; // measured on the first layout
    QString shownText_;
    QString toolTip_;
    QRect geometry_;
    bool laidOut_ = false;
    bool hidden_ = false;
};

// Takes the widget out of its window at once and deletes it later, so that a button inside it may
// rebuild its own view from its click.
void discard(QWidget* widget);

// Tells the widget and every widget above it that its size changed. Parts rebuilt while their
// ancestors were not shown yet otherwise keep stale cached heights in the layouts above.
void relayout(QWidget* widget);

// A box layout without margins, as the cards and columns of the settings window use.
QVBoxLayout* column(int spacing, QWidget* owner = nullptr);
QHBoxLayout* row(int spacing, QWidget* owner = nullptr);

} // namespace virelo::settingsText
