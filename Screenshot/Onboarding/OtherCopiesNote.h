// The permission card's note about other installed copies of the program, which could take the permission in
// this one's place: a warning with what to do, the first three copies' paths (middle-elided, plain text), how
// many more there are, and a link that shows every copy in the file manager.
#pragma once

#include <QStringList>
#include <QWidget>
#include <functional>

class BPButton;
class QLabel;
class TroubleNote;

class OtherCopiesNote : public QWidget {
    Q_OBJECT

public:
    static constexpr int listedCopies = 3;

    // "Empty the Trash" when every copy lies in a Trash (also when there are none), else "Move them to the Trash
    // and empty it".
    static QString hint(const QStringList &copies);
    static QString text(const QStringList &copies);

    OtherCopiesNote(const QStringList &copies, std::function<void()> reveal, QWidget *parent = nullptr);

    TroubleNote *note() const { return warning; }
    // The path lines shown, in order; each holds its full path, elided only where it is painted.
    QList<QLabel *> pathLines() const { return lines; }
    // "and 2 more"; none with three copies or fewer.
    QLabel *moreLine() const { return more; }
    BPButton *revealButton() const { return showButton; }

private:
    TroubleNote *warning;
    QList<QLabel *> lines;
    QLabel *more = nullptr;
    BPButton *showButton;
};
