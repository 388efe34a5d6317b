// The line under a shortcut row: the outcome of the row's last action, first match wins: a clash with another
// slot, a refused recording, a combination the desktop refused, then the test (listening, passed, failed),
// the recorder's prompt, or the note that the shortcut is off.
#pragma once

#include <QWidget>

class BPButton;
class QLabel;
class QProgressBar;
class ShortcutEditor;

namespace vantle::platform {
class SettingsOpener;
}

class RowStatus : public QWidget {
    Q_OBJECT

public:
    RowStatus(ShortcutEditor &editor, vantle::platform::SettingsOpener &opener, QWidget *parent = nullptr);

    // The status text shown now; empty when the line is blank.
    QString text() const;
    bool isWarning() const;
    BPButton *didNothingLink() const { return didNothing; }
    BPButton *keyboardSettingsLink() const { return keyboardSettings; }
    BPButton *tryAgainLink() const { return tryAgain; }

private:
    enum class Mark { None, Warning, Busy, Passed };

    void update();
    void show(Mark mark, const QString &message);

    ShortcutEditor &editor;
    QLabel *symbol;
    QProgressBar *busy;
    QLabel *message;
    BPButton *didNothing;
    BPButton *keyboardSettings;
    BPButton *tryAgain;
    Mark shownMark = Mark::None;
};
