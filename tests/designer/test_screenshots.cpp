// Pictures of the designer for every real-world form: each opens and draws its main window,
// and the colour pictures appear only for forms with a web colour property.
#include "MainWindowFixture.h"

#include "CorpusFiles.h"
#include "designer/Screenshots.h"

#include <QImage>

namespace {

using ScreenshotsTest = MainWindowFixture;

TEST_F(ScreenshotsTest, EveryCorpusFormDrawsItsMainWindowAndStaysAsItWas)
{
    std::vector<std::string> files = CorpusFiles();
    // Without the real-world forms the test is reported as skipped, not as passed.
    if (files.empty()) GTEST_SKIP() << NoCorpusMessage();
    const QString picture = QString::fromStdString((Folder / "shot.png").string());
    for (const std::string& file : files) {
        std::string before = ReadFile(file);
        try {
            Window->OpenForm(file);
            // All forms share one picture path. Without this removal, a form that draws nothing
            // would be measured by the picture of the form before it.
            QFile::remove(picture);
            WriteMainWindowScreenshot(*Window, picture);
        } catch (const std::exception& e) {
            // One form that throws is recorded with its name, and the loop goes on to the rest.
            ADD_FAILURE() << file << ": " << StringToUtf8(ExceptionMessage(e));
            continue;
        }
        EXPECT_EQ(QImage(picture).size(), QSize(1280, 760)) << file;
        EXPECT_EQ(ReadFile(file), before) << file;
    }
}

TEST_F(ScreenshotsTest, AFormWithoutWebColoursHasTheMainWindowPictureAlone)
{
    std::ofstream(Folder / "plain.dfm", std::ios::binary)
        << "object Form1: TForm\r\n  Caption = 'Plain'\r\n  object Button1: TButton\r\n    Left = 8\r\n    Top = 8\r\n  end\r\nend\r\n";
    Window->OpenForm((Folder / "plain.dfm").string());
    QStringList written = WriteScreenshots(*Window, QString::fromStdString((Folder / "shots").string()));
    // The whole list is compared, so an additional colour picture would fail here as surely as a
    // missing main window.
    EXPECT_EQ(written, QStringList{QString::fromStdString((Folder / "shots" / "main-window.png").string())});
}

}  // namespace
