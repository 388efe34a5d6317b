// The change from one guide card to the next: a picture of the card that leaves, laid over the card that
// comes and faded out with an ease-in-out, so the two cross-fade. The leaving card itself is gone at once:
// the picture takes no clicks and no keys.
#pragma once

#include <QPixmap>
#include <QVariantAnimation>
#include <QWidget>

class CardCrossFade : public QWidget {
    Q_OBJECT

public:
    static constexpr int milliseconds = 180;

    explicit CardCrossFade(QWidget *parent);

    // Lays the picture of the leaving card over the given area and fades it out.
    void start(const QPixmap &leaving, const QRect &area);
    bool isRunning() const { return fade.state() == QAbstractAnimation::Running; }
    // How much of the leaving card still shows: 1 at the start, 0 at the end.
    double leavingOpacity() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap picture;
    QVariantAnimation fade;
};
