// The top bar's Save and Copy pair, in a full form (symbols, words and key hints) and a compact one (symbols
// only) for narrow windows. Save shows a dot while there are unsaved edits, and the auto-saving badge instead of
// its key hint while auto-save can run. Both pulse when their action runs, also from the keyboard.
#pragma once

#include <QAbstractButton>
#include <QWidget>

class AppSettings;
class BPPulse;
class ToolState;

// One of the pair: primary-styled, 24 points high.
class OutputButton : public QAbstractButton {
    Q_OBJECT

public:
    OutputButton(QString symbol, QString word, QWidget *parent = nullptr);

    void setCompact(bool compact);
    void setKeyHint(const QString &hint);
    void setBadge(bool autoSaving);
    void setDot(bool dot);
    bool isCompact() const { return compact; }
    QString keyHint() const { return hint; }
    bool hasBadge() const { return badge; }
    bool hasDot() const { return dot; }
    // Where the unsaved-edits dot is drawn, its ring included.
    QRectF dotRingRect() const;
    void pulse();
    int pulseCount() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QRectF symbolRect() const;

    QString symbol;
    QString word;
    QString hint;
    bool compact = false;
    bool badge = false;
    bool dot = false;
    BPPulse *pulseEffect;
};

class SaveCopyButtons : public QWidget {
    Q_OBJECT

public:
    static constexpr int height = 24;

    SaveCopyButtons(ToolState &tools, AppSettings &settings, QWidget *parent = nullptr);

    OutputButton *saveButton() const { return save; }
    OutputButton *copyButton() const { return copy; }
    void setCompact(bool compact);
    bool isCompact() const { return save->isCompact(); }
    // The width of the full form.
    int fullWidth() const;
    // "Save… (Ctrl+S) · Save As… (Ctrl+Shift+S)", or where auto-save writes.
    static QString saveHelp(bool canAutoSave, const QString &autoSaveFolder);
    void setActionsEnabled(bool enabled);

signals:
    void saveRequested();
    void copyRequested();

private:
    void refresh();

    ToolState &tools;
    AppSettings &settings;
    OutputButton *save;
    OutputButton *copy;
};
