// The common file dialogs. How a dialog reaches the user is up to the program: the Qt
// designer shows a real file dialog, the command line and tests answer it themselves.
#pragma once

#include "rtl/Classes.h"

#include <functional>

class TOpenDialog;

// Shows Dialog to the user; true when a file was chosen, whose name the handler has put in
// Dialog's FileName.
using TOpenDialogHandler = std::function<bool(TOpenDialog& Dialog)>;
// Installs Handler and returns the one it replaces. With no handler (the default) every
// dialog is cancelled: a program without a user interface has no one to ask.
TOpenDialogHandler SetOpenDialogHandler(TOpenDialogHandler Handler);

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

    // Runs the dialog modally through the installed handler.
    virtual bool Execute();

private:
    String FFilter, FFileName, FInitialDir, FTitle;
    int FFilterIndex = 1;
};
