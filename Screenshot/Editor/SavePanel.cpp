// The name field is the dialog's own line edit; its text is read and rewritten when the format changes.
#include "SavePanel.h"

#include "FileDialogFrame.h"
#include "SavePanelFormats.h"

#include <QDir>
#include <QFileDialog>
#include <QLineEdit>

namespace {

// Gives null when the dialog has no child of that name, so callers test the result before they use
// it.
QLineEdit *nameField(const QFileDialog &panel)
{
    return panel.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
}

}

QFileDialog *SavePanel::create(const QString &folder, const QString &name, QWidget *window)
{
    auto *panel = new QFileDialog(window);
    FileDialogFrame::apply(*panel, QStringLiteral("Save As"));
    // The panel deletes itself once closed, so selectedRow and nameText have to be read before
    // that.
    panel->setAttribute(Qt::WA_DeleteOnClose);
    panel->setOption(QFileDialog::HideNameFilterDetails);
    panel->setAcceptMode(QFileDialog::AcceptSave);
    panel->setFileMode(QFileDialog::AnyFile);
    panel->setNameFilters(SavePanelFormats::nameFilters());
    panel->setLabelText(QFileDialog::FileType, QStringLiteral("Format:"));
    panel->setDirectory(folder);
    // The filters must already be set for this to find its row: "shot.jpeg" gives row 1 and
    // selects the JPEG filter.
    panel->selectNameFilter(SavePanelFormats::nameFilters().value(SavePanelFormats::initialRow(name)));
    panel->selectFile(QDir(folder).filePath(name));
    // Puts the bare name in the field, whatever text selectFile left there.
    if (QLineEdit *field = nameField(*panel))
        field->setText(name);
    // The panel is also the connection's context, so the lambda can't run after it is gone.
    // Choosing JPEG turns "shot.png" into "shot.jpg".
    QObject::connect(panel, &QFileDialog::filterSelected, panel, [panel](const QString &filter) {
        QLineEdit *field = nameField(*panel);
        if (field)
            field->setText(SavePanelFormats::renamed(field->text(), SavePanelFormats::rowOfFilter(filter)));
    });
    return panel;
}

int SavePanel::selectedRow(const QFileDialog &panel)
{
    return SavePanelFormats::rowOfFilter(panel.selectedNameFilter());
}

QString SavePanel::nameText(const QFileDialog &panel)
{
    const QLineEdit *field = nameField(panel);
    return field ? field->text() : QString();
}
