// A one-line warning among the permission card's steps: an orange warning triangle level with the first line
// of a text that wraps and never truncates.
#pragma once

#include <QWidget>

class PaletteLabel;
class TintedSymbol;

class TroubleNote : public QWidget {
    Q_OBJECT

public:
    // The orange of warnings beside text.
    static QColor orange() { return QColor(0xFF, 0x95, 0x00); }
    static const QString &permissionText();

    explicit TroubleNote(const QString &text, QWidget *parent = nullptr);

    PaletteLabel *label() const { return line; }
    TintedSymbol *symbol() const { return mark; }

private:
    TintedSymbol *mark;
    PaletteLabel *line;
};
