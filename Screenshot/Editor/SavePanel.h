// The Save As panel: Qt's own file dialog (not the desktop's, which cannot carry our format chooser), with the
// formats as its filters under the label "Format:". Choosing a format rewrites the name's extension; the panel
// enforces no type itself, so the caller adds the chosen one's extension to a name without one we write.
#pragma once

#include <QString>

class QFileDialog;
class QWidget;

namespace SavePanel {

// A new panel in the folder proposing the name, the matching format selected; a child of the window when given.
QFileDialog *create(const QString &folder, const QString &name, QWidget *window);
// The chosen format's row; -1 when none.
int selectedRow(const QFileDialog &panel);
// The name field's text.
QString nameText(const QFileDialog &panel);

}
