// A guide card's bottom row: a leading view (the Back link) and a trailing one (the card's main button or a
// link), always as tall as a large primary button so that every card's footer sits alike, with room below.
#pragma once

#include <QWidget>

class CardFooter : public QWidget {
    Q_OBJECT

public:
    static constexpr int bottomPadding = 18;

    // Either view may be null; the footer takes both.
    CardFooter(QWidget *leading, QWidget *trailing, QWidget *parent = nullptr);

    // The height of a large primary button.
    static int buttonHeight();
    // Always the height of a large primary button and the padding, whatever the two views are.
    QSize sizeHint() const override;
};
