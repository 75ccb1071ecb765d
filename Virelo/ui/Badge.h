#pragma once

#include <QColor>
#include <QLabel>
#include <QString>

class QPainter;
class QStyleOption;

namespace virelo {

// A short text in a capsule on the palette's Window colour: caption font at medium weight, secondary
// colour unless tinted, padded 8 across and 4 up and down, optionally led by a symbol.
class Badge : public QLabel {
    Q_OBJECT
public:
    explicit Badge(const QString& text = {}, QWidget* parent = nullptr);

    // An unknown symbol name shows none.
    void setSymbol(QStringView symbolName);
    QString symbol() const { return symbolName_; }
    // Colours the text and the symbol; an invalid colour goes back to the secondary colour.
    void setTint(const QColor& colour);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    // The look of a badge without a symbol, for views that draw many badges in one widget: the
    // font, the padded size of a text, and the capsule with its text in the secondary colour.
    static QFont textFont();
    static QSize sizeForText(QSize textSize);
    static void paint(QPainter& painter, const QRect& rect, const QString& text, const QStyleOption& option);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    static void paintCapsule(QPainter& painter, const QRect& rect, const QColor& colour);
    void updateLook();
    int symbolExtent() const;

    QString symbolName_;
    QColor tint_;
    // The text's extent, measured again only when the text or the font changes: flow layouts ask
    // for it many times per pass.
    mutable QString measuredText_;
    mutable QSize measuredSize_;
    mutable bool measured_ = false;
};

} // namespace virelo
