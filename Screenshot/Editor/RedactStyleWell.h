// The redaction style's well: the style's name, opening the list of styles.
#pragma once

#include "WellButton.h"

class ToolState;

class RedactStyleWell : public WellButton {
    Q_OBJECT

public:
    explicit RedactStyleWell(ToolState &tools, QWidget *parent = nullptr);

    QString keyHint() const override { return {}; }
    QString styleName() const;

protected:
    double valueWidth() const override;
    void paintValue(QPainter &painter, const QRectF &rect) override;
    QWidget *makePicker() override;

private:
    void sync();

    ToolState &tools;
};
