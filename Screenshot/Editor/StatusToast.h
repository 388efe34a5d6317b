// The one-line message pill over the canvas's bottom trailing corner. It paints its own opacity (its one
// graphics effect is the kit's pulse), shortens only a text that cannot fit, and lets every click through.
#pragma once

#include <QWidget>

class QFontMetricsF;

class StatusToast : public QWidget {
    Q_OBJECT
    Q_PROPERTY(double opacity READ opacity WRITE setOpacity)

public:
    static constexpr int margin = 12;

    explicit StatusToast(QWidget *parent = nullptr);

    QString text() const { return shownText; }
    void setText(const QString &text);
    // The text as drawn in the given width of the pill's inside.
    QString elidedText(int width) const;
    // The whole text where it fits; otherwise its start is shortened in the middle so that the file name or the
    // figures after the first word stay whole, and only where even those cannot fit is the whole text shortened.
    static QString fittedText(const QString &text, const QFontMetricsF &metrics, qreal width);
    double opacity() const { return fade; }
    void setOpacity(double opacity);
    // Fades in or out over the duration.
    void fadeTo(double opacity, int milliseconds);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont textFont() const;

    QString shownText;
    double fade = 0;
};
