/*
 * Runs a TOpenDialog as a Qt file dialog: title, filter, folder and file name go in, and the
 * chosen path comes back through SetFileName. Cancelling leaves the dialog's file name unchanged.
 */
#include "designer/PictureFileDialog.h"

#include "designer/QtBridge.h"
#include "vcl/Dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>

QStringList ToQtNameFilters(StringView filter)
{
    QStringList parts = ToQString(filter).split(u'|');
    QStringList result;
    // Works on whole pairs, so the empty piece after a closing bar, as in "Text|*.a|", is skipped.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i].trimmed();
        QStringList patterns = parts[i + 1].split(u';', Qt::SkipEmptyParts);
        for (QString& p : patterns) p = p.trimmed();
        patterns.removeAll(QString());
        if (patterns.isEmpty()) break;
        // "All (*.jpg;*.gif)" → "All": the list that follows replaces it.
        if (description.endsWith(u')')) {
            qsizetype open = description.lastIndexOf(u'(');
            // A description that is nothing but parentheses, such as "(*.a)", has the bracket at
            // position 0 and is kept, since cutting it would leave no text.
            if (open > 0) description = description.left(open).trimmed();
        }
        if (description.isEmpty()) description = patterns.join(u' ');
        result << description + QStringLiteral(" (") + patterns.join(u' ') + u')';
    }
    return result;
}

bool RunQtFileDialog(TOpenDialog& dialog)
{
    QFileDialog files(QApplication::activeWindow(), ToQString(dialog.Title()));
    files.setObjectName(QStringLiteral("OpenFileDialog"));
    // Qt's own dialog everywhere, so that it looks and behaves the same on every desktop.
    files.setOption(QFileDialog::DontUseNativeDialog);
    files.setAcceptMode(QFileDialog::AcceptOpen);
    files.setFileMode(QFileDialog::ExistingFile);
    QStringList filters = ToQtNameFilters(dialog.Filter());
    if (!filters.isEmpty()) {
        files.setNameFilters(filters);
        // FilterIndex counts from 1: 2 selects filters[1], while 0 or a number past the end falls
        // back to the first entry.
        int index = dialog.FilterIndex() - 1;
        files.selectNameFilter(filters[index >= 0 && index < filters.size() ? index : 0]);
    }
    QString fileName = ToQString(dialog.FileName());
    // An explicit start folder takes precedence over the folder of the file name.
    if (!dialog.InitialDir().empty()) files.setDirectory(ToQString(dialog.InitialDir()));
    else if (!fileName.isEmpty()) files.setDirectory(QFileInfo(fileName).absolutePath());
    if (!fileName.isEmpty()) files.selectFile(QFileInfo(fileName).fileName());
    if (files.exec() != QDialog::Accepted || files.selectedFiles().isEmpty()) return false;
    dialog.SetFileName(FromQString(files.selectedFiles().first()));
    return true;
}
