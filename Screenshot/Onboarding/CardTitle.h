// A guide card's heading: a tinted symbol beside the title and an optional wrapping subtitle. The symbol's
// centre sits on the centre of the title's line (CardTitleLine), however many lines the subtitle takes.
#pragma once

#include <QColor>
#include <QWidget>
#include <optional>

class QLabel;

class CardTitle : public QWidget {
    Q_OBJECT

public:
    static constexpr int iconWidth = 32;
    static constexpr int iconHeight = 22;
    static constexpr int spacing = 12;

    CardTitle(const QString &icon, const QColor &iconTint, const QString &title,
              std::optional<QString> subtitle = std::nullopt, QWidget *parent = nullptr);

    void setSubtitle(const std::optional<QString> &subtitle);
    void setIconTint(const QColor &tint);
    QLabel *titleLabel() const { return title; }
    QLabel *subtitleLabel() const { return subtitle; }
    // The symbol's frame in the heading's coordinates.
    QRect iconRect() const;
    // The title line's vertical centre in the heading's coordinates.
    int cardTitleLine() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString icon;
    QColor tint;
    QWidget *iconFrame;
    QLabel *title;
    QLabel *subtitle;
};
