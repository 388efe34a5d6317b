// A toolbar cell with a symbol, or a short text in its place, and a key hint under it; the fill toggle and the
// crop button are made of it. Disabled, it is dimmed and shows no hover.
#pragma once

#include "ToolbarCell.h"

#include <functional>

class IconButton : public ToolbarCell {
    Q_OBJECT

public:
    explicit IconButton(QWidget *parent = nullptr);

    void setSymbol(const QString &systemName);
    void setLabel(const QString &label);
    void setKeyHint(const QString &hint);
    void setActive(bool active);
    void setAction(std::function<void()> action);

    QString symbol() const { return symbolName; }
    QString label() const { return text(); }
    QString keyHint() const { return hint; }
    bool isActive() const { return active; }
    QColor glyphColor() const;
    QColor hintColor() const;
    QSize sizeHint() const override;

protected:
    void paintCell(QPainter &painter) override;
    // The symbol, or the label in its place; a subclass may draw a glyph of its own.
    virtual void paintGlyph(QPainter &painter, const QRectF &glyph);

private:
    QString symbolName;
    QString hint;
    bool active = false;
    std::function<void()> action;
};
