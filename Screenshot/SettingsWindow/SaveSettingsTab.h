// The Save tab: auto-save with its folder and format, and emptying the store of recent captures behind Recent
// Captures and crash recovery.
#pragma once

#include "SettingsServices.h"

#include <QWidget>
#include <functional>

class BPSwitch;
class QComboBox;
class QLabel;
class QPushButton;

class SaveSettingsTab : public QWidget {
    Q_OBJECT

public:
    // Asks for a folder, starting in the given one, over the parent (free-standing when null); calls back with
    // the folder picked, or an empty path when the user cancelled.
    using FolderChooser = std::function<void(QWidget *parent, const QString &start,
                                             std::function<void(const QString &)> done)>;
    // Asks whether to clear the recovery cache; true for "Clear".
    using ClearConfirmation = std::function<bool(QWidget *parent)>;

    explicit SaveSettingsTab(const SettingsServices &services, QWidget *parent = nullptr);

    void setFolderChooser(FolderChooser chooser) { chooseWith = std::move(chooser); }
    void setClearConfirmation(ClearConfirmation confirmation) { confirmWith = std::move(confirmation); }

    // The window a folder chooser sits on: ours when it is shown, else the first visible window, else none.
    static QWidget *chooserParent(QWidget *preferred);
    static QString notClearedText();
    // The auto-save folder dialog's title and the sentence it shows.
    static QString folderDialogTitle() { return tr("Choose Auto-Save Folder"); }
    static QString folderDialogMessage() { return tr("Captures will be saved here automatically."); }

    BPSwitch *autoSaveSwitch() const { return autoSave; }
    QWidget *autoSaveGroup() const { return group; }
    QLabel *folderLabel() const { return folderPath; }
    QPushButton *folderButton() const { return chooseButton; }
    QWidget *warningLine() const { return warning; }
    QComboBox *formatPicker() const { return format; }
    QPushButton *clearButton() const { return clear; }
    QLabel *clearStatus() const { return status; }

    void autoSaveSwitched(bool on);
    void chooseFolder(std::function<void(bool picked)> done);
    void clearRecoveryCache();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void showSettings();
    void askToClear();

    SettingsServices services;
    FolderChooser chooseWith;
    ClearConfirmation confirmWith;
    BPSwitch *autoSave;
    QWidget *group;
    QLabel *folderPath;
    QPushButton *chooseButton;
    QWidget *warning;
    QComboBox *format;
    QPushButton *clear;
    QLabel *status;
};
