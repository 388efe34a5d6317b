#include "SaveSettingsTab.h"

#include "AppSettings.h"
#include "BPSwitch.h"
#include "BlueprintPalette.h"
#include "Diagnostics.h"
#include "FileDialogFrame.h"
#include "RecentsStore.h"
#include "RecoveryModel.h"
#include "SettingsBindings.h"
#include "SettingsCaption.h"
#include "SettingsPane.h"
#include "SettingsRule.h"
#include "WarningMark.h"

#include <QApplication>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <memory>

namespace {

void openFolderDialog(QWidget *parent, const QString &start, std::function<void(const QString &)> done)
{
    auto *dialog = new QFileDialog(parent, QString(), start);
    FileDialogFrame::apply(*dialog, SaveSettingsTab::folderDialogTitle(), SaveSettingsTab::folderDialogMessage());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    dialog->setLabelText(QFileDialog::Accept, SaveSettingsTab::tr("Choose"));
    dialog->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    // The folder as the dialog accepted it: once it has closed, its selection may have fallen back to the folder
    // it was showing, the parent of a path typed in full.
    auto picked = std::make_shared<QString>();
    QObject::connect(dialog, &QFileDialog::fileSelected, dialog, [picked](const QString &folder) { *picked = folder; });
    QObject::connect(dialog, &QFileDialog::finished, dialog, [picked, done = std::move(done)](int result) {
        done(result == QDialog::Accepted ? *picked : QString());
    });
    dialog->open();
}

bool askClearConfirmation(QWidget *parent)
{
    QMessageBox box(QMessageBox::Warning, SaveSettingsTab::tr("Clear the recovery cache?"),
                    SaveSettingsTab::tr("Clear the recovery cache?"), QMessageBox::NoButton, parent);
    box.setInformativeText(SaveSettingsTab::tr(
        "Recent Captures will be empty, and a capture you have not saved can no longer be reopened. The capture "
        "open in the editor stays. Saved files are not touched."));
    QPushButton *clear = box.addButton(SaveSettingsTab::tr("Clear"), QMessageBox::DestructiveRole);
    QPushButton *cancel = box.addButton(SaveSettingsTab::tr("Cancel"), QMessageBox::RejectRole);
    box.setDefaultButton(cancel);
    box.setEscapeButton(cancel);
    box.exec();
    return box.clickedButton() == clear;
}

QWidget *line(std::initializer_list<QWidget *> parts, int spacing)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    for (QWidget *part : parts)
        layout->addWidget(part);
    layout->addStretch(1);
    return row;
}

QLabel *fixedLabel(const QString &text, int width)
{
    auto *label = new QLabel(text);
    label->setFixedWidth(width);
    return label;
}

}

SaveSettingsTab::SaveSettingsTab(const SettingsServices &services, QWidget *parent)
    : QWidget(parent)
    , services(services)
    , chooseWith(&openFolderDialog)
    , confirmWith(&askClearConfirmation)
    , autoSave(new BPSwitch)
    , group(new QWidget)
    , folderPath(new QLabel)
    , chooseButton(new QPushButton)
    , clear(new QPushButton(tr("Clear recovery cache…")))
    , status(new SettingsCaption(QString()))
{
    AppSettings &settings = services.settings;
    auto *switchTitle = new QLabel(tr("Automatically save captures to a folder"));
    switchTitle->setBuddy(autoSave);
    autoSave->setAccessibleName(switchTitle->text());

    folderPath->setTextFormat(Qt::PlainText);
    folderPath->setMinimumWidth(120);
    folderPath->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto *folderLine = new QWidget;
    auto *folderLayout = new QHBoxLayout(folderLine);
    folderLayout->setContentsMargins(0, 0, 0, 0);
    folderLayout->setSpacing(10);
    folderLayout->addWidget(fixedLabel(tr("Folder"), 50));
    folderLayout->addWidget(folderPath, 1);
    folderLayout->addSpacing(8);
    folderLayout->addWidget(chooseButton);

    auto *warningIcon = new QLabel;
    warningIcon->setPixmap(WarningMark::warning(BlueprintPalette::forAppearance(palette()).warn.toQColor()));
    auto *warningText =
        new SettingsCaption(tr("Selected folder is missing or can't be written to. Auto-save is paused."));
    warning = new QWidget;
    auto *warningLayout = new QHBoxLayout(warning);
    warningLayout->setContentsMargins(60, 0, 0, 0);
    warningLayout->setSpacing(6);
    warningLayout->addWidget(warningIcon, 0, Qt::AlignTop);
    warningLayout->addWidget(warningText, 1);

    format = SettingsBindings::comboBox(settings,
                                        SettingsBindings::Choices<ExportFormat>{
                                            {ExportFormat::Png, tr("PNG")},
                                            {ExportFormat::Jpeg, tr("JPEG")},
                                            {ExportFormat::WebpLossless, tr("WebP (Lossless)")},
                                            {ExportFormat::WebpLossy, tr("WebP (Lossy)")}},
                                        &AppSettings::autoSaveFormat, &AppSettings::setAutoSaveFormat,
                                        &AppSettings::autoSaveFormatChanged);

    auto *groupLayout = new QVBoxLayout(group);
    groupLayout->setContentsMargins(0, 0, 0, 0);
    groupLayout->setSpacing(10);
    groupLayout->addWidget(new SettingsRule);
    groupLayout->addWidget(folderLine);
    groupLayout->addWidget(warning);
    groupLayout->addWidget(line({fixedLabel(tr("Format"), 50), format}, 10));

    status->setVisible(false);
    auto *pane = new SettingsPane(this);
    pane->add(line({autoSave, switchTitle}, 8));
    pane->add(new SettingsCaption(tr("Every capture is written there as it is taken, and again as …-edited once you "
                                     "annotate it. Save (Ctrl+S) writes the edited file straight away, with no "
                                     "dialog.")));
    pane->add(group);
    pane->add(new SettingsRule);
    pane->add(line({clear, status}, 10));
    pane->add(new SettingsCaption(tr("Your last ten captures are kept on this computer with their annotations, "
                                     "including ones you only copied, so Recent Captures can reopen them and a crash "
                                     "loses nothing. Files you saved are not part of it.")));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pane);

    showSettings();
    for (const auto changed : {&AppSettings::autoSaveEnabledChanged, &AppSettings::autoSaveDirectoryChanged,
                               &AppSettings::autoSaveFolderUnavailableChanged})
        connect(&settings, changed, this, &SaveSettingsTab::showSettings);
    connect(autoSave, &QAbstractButton::clicked, this, [this](bool on) {
        this->services.settings.setAutoSaveEnabled(on);
        autoSaveSwitched(on);
    });
    connect(chooseButton, &QPushButton::clicked, this, [this] { chooseFolder([](bool) {}); });
    connect(clear, &QPushButton::clicked, this, &SaveSettingsTab::askToClear);
    // A folder deleted or made read-only while we were in the background is judged again on return.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive && isVisible())
            this->services.settings.refreshAutoSaveAccess();
    });
}

void SaveSettingsTab::showSettings()
{
    const AppSettings &settings = services.settings;
    autoSave->setChecked(settings.autoSaveEnabled());
    group->setVisible(settings.autoSaveEnabled());
    const bool hasFolder = !settings.autoSaveDirectory().isEmpty();
    const QString path = hasFolder ? settings.effectiveAutoSaveDirectory() : QString();
    folderPath->setText(hasFolder ? fontMetrics().elidedText(path, Qt::ElideMiddle, 230) : tr("None chosen yet"));
    folderPath->setToolTip(path);
    folderPath->setEnabled(hasFolder);
    chooseButton->setText(hasFolder ? tr("Change…") : tr("Choose…"));
    warning->setVisible(settings.autoSaveFolderUnavailable());
}

void SaveSettingsTab::showEvent(QShowEvent *event)
{
    services.settings.refreshAutoSaveAccess();
    QWidget::showEvent(event);
}

void SaveSettingsTab::autoSaveSwitched(bool on)
{
    if (!on || !services.settings.autoSaveDirectory().isEmpty())
        return;
    // After the switch has been drawn on; cancelling the chooser turns it off again.
    QTimer::singleShot(0, this, [this] {
        chooseFolder([this](bool picked) {
            if (!picked)
                services.settings.setAutoSaveEnabled(false);
        });
    });
}

QWidget *SaveSettingsTab::chooserParent(QWidget *preferred)
{
    if (preferred && preferred->window()->isVisible())
        return preferred->window();
    for (QWidget *candidate : QApplication::topLevelWidgets())
        if (candidate->isVisible() && candidate->isWindow() && !(candidate->windowFlags() & Qt::Popup))
            return candidate;
    return nullptr;
}

void SaveSettingsTab::chooseFolder(std::function<void(bool picked)> done)
{
    QPointer<SaveSettingsTab> self(this);
    chooseWith(chooserParent(this), services.settings.effectiveAutoSaveDirectory(),
               [self, done = std::move(done)](const QString &folder) {
                   // A tab closed meanwhile has nobody left to tell.
                   if (!self)
                       return;
                   if (folder.isEmpty()) {
                       done(false);
                       return;
                   }
                   self->services.settings.setAutoSaveDirectory(folder);
                   done(true);
               });
}

void SaveSettingsTab::askToClear()
{
    if (confirmWith(chooserParent(this)))
        clearRecoveryCache();
}

QString SaveSettingsTab::notClearedText()
{
    return tr("Nothing was cleared: the recovery cache isn't open.");
}

void SaveSettingsTab::clearRecoveryCache()
{
    SettingsDelegate *delegate = services.currentDelegate();
    RecentsStore *store = delegate ? delegate->openRecentsStore() : nullptr;
    if (delegate)
        if (RecoveryModel *recovery = delegate->recoveryOffer())
            recovery->setPendingRecordID(QString());
    if (!store) {
        logDiagnostic(QStringLiteral("settings: the recovery cache was not cleared because it is not open"));
        status->setText(notClearedText());
    } else {
        // The record on screen stays only while the editor window shows it.
        store->clear(delegate->isEditorWindowOpen());
        status->setText(tr("Cleared"));
    }
    status->setVisible(true);
}
