#include "designer/Screenshots.h"

#include "designer/MainWindow.h"
#include "designer/ObjectInspector.h"
#include "designer/QtBridge.h"
#include "iwcolor/Iwcolor.h"
#include "rtl/SafeFile.h"
#include "rtl/SysUtils.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include <algorithm>

namespace {

// The property whose drop-down and dialog the pictures show, where the selection has it.
const QString PreferredColourPath = QStringLiteral("Header.Color");

void Settle()
{
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

void Save(const QPixmap& picture, const QString& path, const TOutputRule& output, QStringList& written)
{
    output.Check(path.toStdString());
    if (!picture.save(path, "PNG")) throw EFCreateError(u"Cannot write " + FromQString(path));
    written << path;
}

// A window with a drop-down list open below its box. The list is a window of its own,
// which the screen may have pushed aside; the picture shows it where the box is.
QPixmap GrabWithList(QWidget* window, QComboBox* box)
{
    QPixmap picture = window->grab();
    QWidget* popup = box->view()->window();
    if (popup->isVisible()) {
        QPainter painter(&picture);
        QPixmap list = popup->grab();
        QPoint at = box->mapTo(window, QPoint(0, box->height()));
        at.setX(std::max(0, std::min(at.x(), picture.width() - list.width())));
        painter.drawPixmap(at, list);
    }
    return picture;
}

// The path of the first web colour property with a dialog of Component ("Color", "Header.Color"), or
// an empty text.
QString ColourPathOf(TComponent* component, IDesigner* designer)
{
    QString found;
    // One with the colour dialog, not a plain number.
    auto isColour = [](const TIntf<IProperty>& prop) {
        return prop->GetPropType() == TypeInfoTIWColor() && (prop->GetAttributes() & Attr(paDialog));
    };
    GetComponentProperties({component}, designer, [&](const TIntf<IProperty>& prop) {
        if (!found.isEmpty()) return;
        if (isColour(prop)) {
            found = ToQString(prop->GetName());
        } else if (prop->GetAttributes() & Attr(paSubProperties)) {
            prop->GetProperties([&](const TIntf<IProperty>& sub) {
                if (found.isEmpty() && isColour(sub)) found = ToQString(prop->GetName() + u"." + sub->GetName());
            });
        }
    });
    return found;
}

// Shows the window and, where the form has a web colour property, selects its component
// with that row current; returns the row, or nullptr when there is none.
QTreeWidgetItem* ShowColourRow(TMainWindow& window)
{
    window.show();
    Settle();
    TObjectInspector* inspector = window.Inspector();
    QTreeWidgetItem* row = inspector->FindRow(PreferredColourPath);
    if (!row && window.Form().Root()) {
        TComponent* root = window.Form().Root();
        std::vector<TComponent*> components{root};
        for (int i = 0; i < root->ComponentCount(); ++i) components.push_back(root->Components(i));
        for (TComponent* component : components) {
            QString path = ColourPathOf(component, &window.Form().Designer());
            if (path.isEmpty()) continue;
            window.Select({component});
            row = inspector->FindRow(path);
            break;
        }
    }
    if (!row) return nullptr;
    inspector->OpenEditor(row);
    inspector->scrollToItem(row);
    Settle();
    return row;
}

}  // namespace

void WriteMainWindowScreenshot(TMainWindow& window, const QString& file, const TOutputRule& output)
{
    output.Check(file.toStdString());  // before anything is drawn
    ShowColourRow(window);
    QStringList written;
    Save(window.grab(), file, output, written);
}

QStringList WriteScreenshots(TMainWindow& window, const QString& dir, const TOutputRule& output)
{
    if (!QDir().mkpath(dir)) throw EFCreateError(u"Cannot make the folder " + FromQString(dir));
    QDir out(QDir(dir).absolutePath());
    QStringList written;
    QTreeWidgetItem* row = ShowColourRow(window);
    Save(window.grab(), out.filePath(QStringLiteral("main-window.png")), output, written);
    if (!row) return written;
    TObjectInspector* inspector = window.Inspector();
    QString path = TObjectInspector::PathOf(row);

    if (QComboBox* list = inspector->CurrentEditor()->ComboBox()) {
        list->showPopup();
        Settle();
        Save(GrabWithList(&window, list), out.filePath(QStringLiteral("inspector-colour-list.png")), output, written);
        list->hidePopup();
        Settle();
    }

    // The dialog is modal: its pictures are taken from inside its display, one page at a
    // time through the tabs as a user would turn them, and Cancel ends it.
    const QStringList pages = {QStringLiteral("colour-dialog-web-colors.png"), QStringLiteral("colour-dialog-system-colors.png"),
                               QStringLiteral("colour-dialog-custom-colors.png")};
    QString failure;
    bool shown = false;
    QTimer inside;
    inside.setSingleShot(true);
    QObject::connect(&inside, &QTimer::timeout, [&] {
        shown = true;
        QWidget* dialog = QApplication::activeModalWidget();
        auto* tabs = dialog ? dialog->findChild<QTabWidget*>() : nullptr;
        if (!tabs) {
            failure = QStringLiteral("The colour dialog did not open");
            if (dialog) dialog->close();
            return;
        }
        try {
            for (int i = 0; i < tabs->count() && i < pages.size(); ++i) {
                tabs->setCurrentIndex(i);
                Settle();
                Save(dialog->grab(), out.filePath(pages[i]), output, written);
            }
        } catch (const std::exception& e) {
            failure = ToQString(ExceptionMessage(e));
        }
        if (auto* cancel = dialog->findChild<QPushButton*>(QStringLiteral("Button2"))) cancel->click();
        else dialog->close();
    });
    inside.start(0);
    inspector->EditProperty(row);
    inside.stop();
    if (!shown) throw EInvalidOperation(u"The colour dialog did not open from " + FromQString(path));
    if (!failure.isEmpty()) throw EInvalidOperation(FromQString(failure));
    return written;
}
