// One choice in the guide's lists: a round indicator (a dot in the accent colour when selected) beside the
// choice's content. The whole row, gaps included, is one button: a click or Space anywhere runs its action, and
// it draws a focus ring while it has the keyboard focus.
#pragma once

#include <QAbstractButton>
#include <QPointer>
#include <functional>

class QVBoxLayout;

class ChoiceRow : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int indicatorSize = 13;
    static constexpr int indicatorTop = 5;
    static constexpr int spacing = 10;

    explicit ChoiceRow(std::function<void()> action, QWidget *parent = nullptr);

    // The content goes into this column (spacing 5).
    QVBoxLayout *content() const { return column; }
    void setSelected(bool selected);
    bool isSelected() const { return selectedState; }
    QRect indicatorRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &position) const override;

private:
    QVBoxLayout *column;
    bool selectedState = false;
};

// A row showing the text whose action calls `call` on the object while the object lives.
template <typename Object, typename Call>
ChoiceRow *makeChoiceRow(const QString &text, QPointer<Object> object, Call call, QWidget *parent)
{
    auto *row = new ChoiceRow(
        [object, call] {
            if (object)
                call(*object);
        },
        parent);
    row->setText(text);
    row->setAccessibleName(text);
    return row;
}
