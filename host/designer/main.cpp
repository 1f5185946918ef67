// qevplan-designer [FORM] [--screenshot DIR]: the design package in real windows.
#include "designer/ErrorReport.h"
#include "designer/MainWindow.h"
#include "designer/Screenshots.h"
#include "rtl/SysUtils.h"

#include <QApplication>
#include <QFileInfo>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

const char Usage[] =
    "Usage: qevplan-designer [FORM] [--screenshot OUT.png | --screenshot DIR] [--force]\n"
    "\n"
    "Opens the form file FORM (.dfm or .lfm) in the Qt designer: its components in a list\n"
    "and on the design surface, the object inspector with the editors of the design\n"
    "package iw14qevplandedXE2.bpl (loaded at start, unloaded at exit), File > New, Open,\n"
    "Open Recent, Save, Save As, Revert and Edit > Undo, Redo, Cut, Copy, Paste, Delete.\n"
    "Without FORM it opens a copy of the bundled example (planner.dfm)\n"
    "as an untitled form: saving asks where, and the example itself is never written.\n"
    "\n"
    "  --screenshot OUT.png  draw the main window into OUT.png on Qt's offscreen platform\n"
    "                    and exit; needs no display\n"
    "  --screenshot DIR  the same as DIR/main-window.png, then the inspector with a colour\n"
    "                    drop-down open and each page of the colour dialog; prints the\n"
    "                    paths. Without a display the designer does this by itself, into\n"
    "                    qevplan-designer-screenshots in the working folder. A picture never\n"
    "                    replaces the form, another form or a file that is not a PNG picture.\n"
    "  --force           let a picture replace a file that is not a PNG picture (never the form)\n"
    "  --help            show this text\n";

const char NoDisplayFolder[] = "qevplan-designer-screenshots";

// The example that opens without a form: installed with the program, or in the source tree
// of a program that was built and not installed.
std::string ExampleForm()
{
    const std::string installed = QCoreApplication::applicationDirPath().toStdString() + "/" QEV_EXAMPLES_FROM_PROGRAMS "/planner.dfm";
    return QFileInfo::exists(QString::fromStdString(installed)) ? installed : QEV_EXAMPLE_FORM;
}

int Fail(const String& message)
{
    PrintErrorLine(message);
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    std::string form, screenshots;
    bool formGiven = false, force = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(Usage, stdout);
            return 0;
        }
        if (arg == "--screenshot") {
            if (i + 1 >= argc) return Fail(u"--screenshot needs a folder (see --help)");
            screenshots = argv[++i];
        } else if (arg == "--force") {
            force = true;
        } else if (arg.size() > 1 && arg[0] == '-') {
            return Fail(u"unknown option " + Utf8ToString(arg) + u" (see --help)");
        } else if (formGiven) {
            return Fail(u"one form file at a time (see --help)");
        } else {
            form = arg;
            formGiven = true;
        }
    }
    if (screenshots.empty() && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("QT_QPA_PLATFORM")) {
        // Nowhere to show the windows: show them as pictures.
        screenshots = NoDisplayFolder;
        std::printf("qevplan-designer: no display; writing pictures of the designer to %s/ instead\n", NoDisplayFolder);
    }
    if (!screenshots.empty()) qputenv("QT_QPA_PLATFORM", "offscreen");

    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("qevplan"));
    QApplication::setApplicationName(QStringLiteral("qevplan designer"));
    try {
        TMainWindow window;
        window.SetRemembersFiles(screenshots.empty());
        const std::string example = ExampleForm();
        if (!formGiven) window.OpenUntitled(example);
        else if (!screenshots.empty()) window.OpenForm(form);  // a form that can't be read ends the run
        else window.OpenStartForm(form);  // else the window stays, without a form, to open another
        if (!screenshots.empty()) {
            QString target = QString::fromStdString(screenshots);
            const TOutputRule output = PngOutput({formGiven ? form : example}, force);
            if (target.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive)) {
                WriteMainWindowScreenshot(window, target, output);
                std::printf("%s\n", QFileInfo(target).absoluteFilePath().toLocal8Bit().constData());
            } else {
                for (const QString& path : WriteScreenshots(window, target, output)) std::printf("%s\n", path.toLocal8Bit().constData());
            }
            return 0;
        }
        window.show();
        return app.exec();
    } catch (const std::exception& e) {
        return Fail(ExceptionMessage(e));
    }
}
