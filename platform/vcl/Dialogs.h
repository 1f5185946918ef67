// The common file dialogs. How a dialog reaches the user is up to the front end
// (IVclFrontEnd in Forms.h): the Qt designer shows a real file dialog, the command line and
// tests answer it themselves, and without a front end every dialog is cancelled.
#pragma once

#include "rtl/Classes.h"

class TOpenDialog : public TComponent {
    QEV_DECLARE_CLASS(TOpenDialog)
public:
    using TComponent::TComponent;

    // Pairs of description and patterns, all separated by bars:
    // "Bitmaps (*.bmp)|*.bmp|All files|*".
    const String& Filter() const { return FFilter; }
    void SetFilter(const String& value) { FFilter = value; }
    // The pair shown first, counting from 1.
    int FilterIndex() const { return FFilterIndex; }
    void SetFilterIndex(int value) { FFilterIndex = value; }
    const String& FileName() const { return FFileName; }
    void SetFileName(const String& value) { FFileName = value; }
    const String& InitialDir() const { return FInitialDir; }
    void SetInitialDir(const String& value) { FInitialDir = value; }
    const String& Title() const { return FTitle; }
    void SetTitle(const String& value) { FTitle = value; }

    // Runs the dialog modally through the installed front end.
    virtual bool Execute();

private:
    String FFilter, FFileName, FInitialDir, FTitle;
    int FFilterIndex = 1;
};
