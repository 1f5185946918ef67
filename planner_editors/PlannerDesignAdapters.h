// What the designer needs to know of the planner's classes beyond their editors, which the
// package registers with the design host: a planner lies on its form where its Left, Top,
// Width and Height say and looks as PlannerPainter draws it, and is what a form opens with
// selected; the planner and its item source are offered on the palette's IntraWeb page; a
// SQLite data set, on its Data Access page, finds a database named relative to its form
// beside the form's file, and one saved into another folder names its database by its
// full path.
#pragma once

#include "designide/DesignIntf.h"

class TPlannerDesignAdapter : public TDesignAdapter {
    QEV_DECLARE_CLASS(TPlannerDesignAdapter)
public:
    bool GetBounds(const TComponent* Component, TRect& Bounds) override;
    void SetBounds(TComponent* Component, const TRect& Bounds) override;
    std::unique_ptr<TBitmap> Paint(const TComponent* Component) override;
    bool SelectedFirst(const TComponent* Component) override;
    String PalettePage() override;
};

class TItemSourceDesignAdapter : public TDesignAdapter {
    QEV_DECLARE_CLASS(TItemSourceDesignAdapter)
public:
    String PalettePage() override;
};

class TSQLiteDataSetDesignAdapter : public TDesignAdapter {
    QEV_DECLARE_CLASS(TSQLiteDataSetDesignAdapter)
public:
    void SetDataFolder(TComponent* Component, const String& Folder) override;
    // A relative DatabaseName that finds a file where the data set reads now but none in
    // Folder becomes that file's full path.
    String KeepData(TComponent* Component, const String& Folder) override;
    String PalettePage() override;
};

// Registers them with the host, for the planners, their item sources and the SQLite data sets.
void RegisterPlannerDesignAdapters();
