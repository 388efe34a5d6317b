// What the application asks of the canvas that has a capture open: write its unsaved scene into its record now.
// A canvas is a QObject that declares this interface, so the store can hold it weakly (QPointer) and find the
// interface again with qobject_cast.
#pragma once

#include <QObject>

class AutosaveFlushable {
public:
    virtual ~AutosaveFlushable() = default;
    // When a document is open and its edit revision differs from the last one written to its record, writes its
    // scene now and remembers that revision as written.
    virtual void flushAutosave() = 0;
};

#define AutosaveFlushable_iid "software.vantleworks.screenshot.AutosaveFlushable"
Q_DECLARE_INTERFACE(AutosaveFlushable, AutosaveFlushable_iid)
