#pragma once

#include <QtGlobal>

// What an editor opens on, given to it when it is created by the list that
// opens it: a new record, or the stored record of that key (0 when nothing
// was picked; the editor then shows empty entries and saves a new record).
enum class EditorMode { New, Edit };

struct EditorTarget
{
    EditorMode mode = EditorMode::New;
    qint64 id = 0;

    static EditorTarget newRecord() { return {}; }
    static EditorTarget record(qint64 id) { return {EditorMode::Edit, id}; }
    bool isEdit() const { return mode == EditorMode::Edit; }
};
