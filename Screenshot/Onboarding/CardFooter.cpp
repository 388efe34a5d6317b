#include "CardFooter.h"

#include "BPButton.h"
#include "BPPrimaryButtonStyle.h"

#include <QHBoxLayout>

int CardFooter::buttonHeight()
{
    const BPButton placeholder(QStringLiteral(" "), std::make_unique<BPPrimaryButtonStyle>(true));
    return placeholder.sizeHint().height();
}

CardFooter::CardFooter(QWidget *leading, QWidget *trailing, QWidget *parent)
    : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, bottomPadding);
    if (leading)
        row->addWidget(leading, 0, Qt::AlignVCenter);
    row->addStretch();
    if (trailing)
        row->addWidget(trailing, 0, Qt::AlignVCenter);
    setFixedHeight(buttonHeight() + bottomPadding);
}

QSize CardFooter::sizeHint() const
{
    return {QWidget::sizeHint().width(), buttonHeight() + bottomPadding};
}
