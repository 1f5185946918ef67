#include "designer/QtModalDriver.h"

#include "designer/ErrorReport.h"
#include "designer/PictureFileDialog.h"
#include "designer/QtBridge.h"
#include "vcl/ComCtrls.h"
#include "vcl/StdCtrls.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QThreadPool>
#include <QTimer>

#include <cmath>
#include <cstring>

namespace {

std::optional<TMouseButton> ToMouseButton(Qt::MouseButton button)
{
    switch (button) {
    case Qt::LeftButton: return TMouseButton::mbLeft;
    case Qt::RightButton: return TMouseButton::mbRight;
    case Qt::MiddleButton: return TMouseButton::mbMiddle;
    default: return std::nullopt;
    }
}

// Passes a key to the form as a window system reports it: the key, then the character it
// typed when no one used the key.
void DispatchKey(TCustomForm* form, QKeyEvent* event)
{
    uint16_t key = ToVirtualKey(event->key());
    TShiftState shift = ToShiftState(Qt::NoButton, event->modifiers());
    bool used = key != 0 && form->DispatchKeyDown(key, shift);
    if (!used)
        for (QChar c : event->text())
            if (c.isPrint() || c == u'\b') form->DispatchKeyPress(char16_t(c.unicode()));
}

// Passes a mouse event to a control's entry points in the control's coordinates.
void DispatchMouse(TFormWindow* window, TControl* control, QMouseEvent* event)
{
    TShiftState shift = ToShiftState(event->buttons(), event->modifiers());
    QPoint p = event->position().toPoint();
    if (event->type() == QEvent::MouseMove) {
        window->UserAction([&] { control->MouseMove(shift, p.x(), p.y()); });
        return;
    }
    auto button = ToMouseButton(event->button());
    if (!button) return;
    if (event->type() == QEvent::MouseButtonPress)
        window->UserAction([&] { control->MouseDown(*button, shift, p.x(), p.y()); });
    else if (event->type() == QEvent::MouseButtonRelease)
        window->UserAction([&] { control->MouseUp(*button, shift, p.x(), p.y()); });
}

using TFourPixels = uint32_t __attribute__((vector_size(16)));

// A paint box or grid: shows the control's raster and passes mouse and keyboard to it.
class TRasterWidget : public QWidget {
public:
    TRasterWidget(TFormWindow* window, TControl* control, QWidget* parent)
        : QWidget(parent), FWindow(window), FControl(control)
    {
        setMouseTracking(true);  // moves without a button: the grids' hints
        setFocusPolicy(Is<TWinControl>(control) ? Qt::StrongFocus : Qt::NoFocus);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
    // The whole raster is new (painted, resized).
    void Refresh()
    {
        RasterChanges();  // all of them are in the whole
        update();
    }
    // Only what was drawn on the raster since it was last shown.
    void ShowChanges()
    {
        for (const TRect& r : RasterChanges()) update(r.Left, r.Top, r.Width(), r.Height());
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        const TBitmap* raster = FControl->Raster();
        const QRect rasterRect = raster ? QRect(0, 0, raster->Width(), raster->Height()) : QRect();
        // Where the widget is larger than its raster, the window shows through.
        const bool within = rasterRect.contains(event->rect());
        if (!within)
            for (const QRect& beyond : event->region() - QRegion(rasterRect)) painter.fillRect(beyond, palette().window());
        if (rasterRect.isEmpty()) return;
        // The raster's $00BBGGRR is not a layout Qt copies as it is: it would convert each
        // pixel (through its thread pool for a large area), and its unused zero byte would
        // be transparency on a surface with alpha (a Wayland window buffer). The area is
        // made opaque $FFRRGGBB here, which Qt copies onto any window.
        for (const QRect& area : within ? event->region() : event->region() & QRegion(rasterRect)) {
            FArea.resize(size_t(area.width()) * size_t(area.height()));
            const uint32_t* from = raster->Pixels().data();
            for (int y = 0; y < area.height(); ++y) {
                const uint32_t* row = from + size_t(area.top() + y) * size_t(raster->Width()) + size_t(area.left());
                uint32_t* out = FArea.data() + size_t(y) * size_t(area.width());
                int x = 0;
                for (; x + 4 <= area.width(); x += 4) {  // four at a time, in the vector registers
                    TFourPixels p;
                    std::memcpy(&p, row + x, sizeof p);
                    p = 0xFF000000u | (p & 0xFF00u) | (p & 0xFFu) << 16 | (p >> 16 & 0xFFu);
                    std::memcpy(out + x, &p, sizeof p);
                }
                for (; x < area.width(); ++x) out[x] = 0xFF000000u | __builtin_bswap32(row[x]) >> 8;
            }
            painter.drawImage(area.topLeft(), QImage(reinterpret_cast<const uchar*>(FArea.data()), area.width(),
                                                     area.height(), qsizetype(area.width()) * 4, QImage::Format_RGB32));
        }
    }
    void mousePressEvent(QMouseEvent* event) override { DispatchMouse(FWindow, FControl, event); }
    void mouseMoveEvent(QMouseEvent* event) override { DispatchMouse(FWindow, FControl, event); }
    void mouseReleaseEvent(QMouseEvent* event) override { DispatchMouse(FWindow, FControl, event); }
    void keyPressEvent(QKeyEvent* event) override
    {
        FWindow->UserAction([&] { DispatchKey(FWindow->Form(), event); });
    }
    void keyReleaseEvent(QKeyEvent* event) override
    {
        if (uint16_t key = ToVirtualKey(event->key()))
            FWindow->UserAction([&] { FWindow->Form()->DispatchKeyUp(key, ToShiftState(Qt::NoButton, event->modifiers())); });
    }

private:
    std::vector<TRect> RasterChanges()
    {
        // A hidden control's raster is left unmade; it is shown whole when it shows.
        if (!isVisible()) return {};
        // The view changes nothing the control drew; what it takes is only its own record.
        auto* raster = const_cast<TBitmap*>(FControl->Raster());
        return raster ? raster->TakeChanges() : std::vector<TRect>{};
    }

    TFormWindow* FWindow;
    TControl* FControl;
    std::vector<uint32_t> FArea;  // the area being painted, in the window's layout
};

QFont ToQFont(const TFont* font)
{
    QFont result(ToQString(font->Name()));
    // Points at the platform's 96 pixels per inch.
    result.setPixelSize(std::max(1, int(std::lround(font->Size() * 96.0 / 72.0))));
    result.setBold((font->Style() & FontStyleBit(TFontStyle::fsBold)) != 0);
    result.setItalic((font->Style() & FontStyleBit(TFontStyle::fsItalic)) != 0);
    return result;
}

}  // namespace

uint16_t ToVirtualKey(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Tab: case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Return: case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Delete: return VK_DELETE;
    default: return 0;
    }
}

TShiftState ToShiftState(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    TShiftState shift = 0;
    if (modifiers & Qt::ShiftModifier) shift |= ssShift;
    if (modifiers & Qt::AltModifier) shift |= ssAlt;
    if (modifiers & Qt::ControlModifier) shift |= ssCtrl;
    if (buttons & Qt::LeftButton) shift |= ssLeft;
    if (buttons & Qt::RightButton) shift |= ssRight;
    if (buttons & Qt::MiddleButton) shift |= ssMiddle;
    return shift;
}

// ---- TFormWindow ------------------------------------------------------------------------

TFormWindow::TFormWindow(TCustomForm* form, QWidget* parent) : QDialog(parent), FForm(form)
{
    setObjectName(ToQString(form->Name()));
    setFont(ToQFont(form->Font()));
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, ToQColor(form->Color()));
    setPalette(palette);
    setMouseTracking(true);  // the form's own OnMouseMove sees moves without a button
    FWidgets[form] = this;
    FControls[this] = form;
    for (int i = 0; i < form->ControlCount(); ++i) Mirror(form->Controls(i), this);
    BuildTabOrder();
    SyncAll();

    switch (form->Position()) {
    case TPosition::poDesigned:
        move(form->Left(), form->Top());
        break;
    case TPosition::poScreenCenter:
    case TPosition::poDesktopCenter:
        if (QScreen* screen = QGuiApplication::primaryScreen())
            move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
        break;
    default:
        break;  // Qt centres a dialog over its parent window
    }
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { FocusChanged(now); });
    form->SetView(this);
}

TFormWindow::~TFormWindow()
{
    // The widgets go after this object: what they signal while going (the focus leaving,
    // the tabs emptying) must not reach it, nor the model.
    QObject::disconnect(qApp, nullptr, this, nullptr);
    for (QObject* child : findChildren<QObject*>()) QObject::disconnect(child, nullptr, this, nullptr);
    if (FForm->View() == this) FForm->SetView(nullptr);
}

QWidget* TFormWindow::WidgetOf(const TControl* control) const
{
    auto it = FWidgets.find(control);
    return it == FWidgets.end() ? nullptr : it->second;
}

QWidget* TFormWindow::Mirror(TControl* control, QWidget* parent)
{
    QWidget* widget = nullptr;
    if (control->Raster()) {
        widget = new TRasterWidget(this, control, parent);
        FRasters.push_back(widget);
    } else if (Is<TLabel>(control)) {
        auto* qlabel = new QLabel(parent);
        qlabel->setTextFormat(Qt::PlainText);
        widget = qlabel;
    } else if (auto* button = Is<TButton>(control)) {
        auto* qbutton = new QPushButton(parent);
        // Enter goes to the form, which clicks the focused or the default button.
        qbutton->setAutoDefault(false);
        qbutton->setDefault(button->Default());
        connect(qbutton, &QPushButton::clicked, this, [this, button] {
            UserAction([button] {
                if (button->CanFocus()) button->SetFocus();
                button->Click();
            });
        });
        widget = qbutton;
    } else if (auto* edit = Is<TEdit>(control)) {
        auto* line = new QLineEdit(parent);
        // Every change the user makes reaches the model at once; a handler may answer by
        // setting another text, which the next sync shows.
        connect(line, &QLineEdit::textEdited, this, [this, edit](const QString& text) {
            UserAction([&] { edit->SetText(FromQString(text)); });
        });
        widget = line;
    } else if (auto* track = Is<TTrackBar>(control)) {
        auto* slider = new QSlider(parent);
        connect(slider, &QSlider::valueChanged, this, [this, track](int value) {
            if (!FSyncing) UserAction([&] { track->SetPosition(value); });
        });
        widget = slider;
    } else if (auto* pages = Is<TPageControl>(control)) {
        auto* tabs = new QTabWidget(parent);
        widget = tabs;
        for (int i = 0; i < pages->PageCount(); ++i) {
            TTabSheet* sheet = pages->Pages(i);
            auto* page = new QWidget;
            page->setObjectName(ToQString(sheet->Name()));
            tabs->addTab(page, ToQString(sheet->Caption()));
            FWidgets[sheet] = page;
            FControls[page] = sheet;
            for (int c = 0; c < sheet->ControlCount(); ++c) Mirror(sheet->Controls(c), page);
        }
        connect(tabs, &QTabWidget::currentChanged, this, [this, pages](int index) {
            if (!FSyncing && index != pages->ActivePageIndex()) UserAction([&] { pages->TabClicked(index); });
        });
    } else if (Is<TStatusBar>(control)) {
        auto* bar = new QStatusBar(parent);
        bar->setSizeGripEnabled(false);
        widget = bar;
    } else {
        widget = new QWidget(parent);
    }
    widget->setObjectName(ToQString(control->Name()));
    FWidgets[control] = widget;
    FControls[widget] = control;
    if (auto* container = Is<TWinControl>(control); container && !Is<TPageControl>(control))
        for (int i = 0; i < container->ControlCount(); ++i) Mirror(container->Controls(i), widget);
    return widget;
}

void TFormWindow::BuildTabOrder()
{
    std::vector<QWidget*> chain;
    std::function<void(const TWinControl*)> walk = [&](const TWinControl* parent) {
        for (TWinControl* control : parent->TabList()) {
            QWidget* widget = WidgetOf(control);
            if (auto* tabs = qobject_cast<QTabWidget*>(widget)) widget = tabs->tabBar();
            if (widget && (widget->focusPolicy() & Qt::TabFocus)) chain.push_back(widget);
            walk(control);
        }
    };
    walk(FForm);
    for (size_t i = 1; i < chain.size(); ++i) setTabOrder(chain[i - 1], chain[i]);
}

void TFormWindow::Sync(TControl* control)
{
    QWidget* widget = WidgetOf(control);
    if (!widget) return;
    bool wasSyncing = FSyncing;
    FSyncing = true;
    if (control == FForm) {
        setWindowTitle(ToQString(FForm->Caption()));
        if (FForm->BorderStyle() == TFormBorderStyle::bsSizeable ||
            FForm->BorderStyle() == TFormBorderStyle::bsSizeToolWin)
            resize(FForm->ClientWidth(), FForm->ClientHeight());
        else
            setFixedSize(FForm->ClientWidth(), FForm->ClientHeight());
    } else if (!Is<TTabSheet>(control)) {
        // Tab sheets are placed by their page control; everything else where the model says.
        // Only a change is passed on: Qt works out again what a widget's opaque children
        // cover after every setGeometry, moved or not.
        const QRect bounds(control->Left(), control->Top(), control->Width(), control->Height());
        if (widget->geometry() != bounds) widget->setGeometry(bounds);
        if (widget->isHidden() == control->Visible()) widget->setVisible(control->Visible());
    }
    widget->setEnabled(control->Enabled());

    if (auto* raster = dynamic_cast<TRasterWidget*>(widget)) {
        raster->Refresh();
    } else if (auto* label = qobject_cast<QLabel*>(widget)) {
        label->setText(ToQString(control->Caption()));
        // The platform's labels size themselves to their text; the resource's width is
        // what that gave in the form's own font, so a wider font must not cut the text.
        label->resize(std::max(control->Width(), label->sizeHint().width()), control->Height());
    } else if (auto* button = qobject_cast<QPushButton*>(widget)) {
        button->setText(ToQString(control->Caption()));
    } else if (auto* line = qobject_cast<QLineEdit*>(widget)) {
        auto* edit = static_cast<TEdit*>(control);
        if (line->text() != ToQString(edit->Text())) {
            line->setText(ToQString(edit->Text()));
            line->setCursorPosition(edit->SelStart());
        }
        line->setReadOnly(edit->ReadOnly());
        // Setting the length lays the text out again, even when it is the same.
        const int maxLength = edit->MaxLength() > 0 ? edit->MaxLength() : 32767;
        if (line->maxLength() != maxLength) line->setMaxLength(maxLength);
    } else if (auto* slider = qobject_cast<QSlider*>(widget)) {
        auto* track = static_cast<TTrackBar*>(control);
        bool vertical = track->Orientation() == TTrackBarOrientation::trVertical;
        slider->setOrientation(vertical ? Qt::Vertical : Qt::Horizontal);
        // The platform's vertical track bar has its minimum at the top, and Up moves toward it.
        slider->setInvertedAppearance(vertical);
        slider->setInvertedControls(vertical);
        slider->setRange(track->Min(), track->Max());
        slider->setValue(track->Position());
        slider->setTickInterval(track->Frequency());
        slider->setTickPosition(QSlider::TicksBelow);
        slider->setSingleStep(track->LineSize());
        slider->setPageStep(track->PageSize());
    } else if (auto* tabs = qobject_cast<QTabWidget*>(widget)) {
        auto* pages = static_cast<TPageControl*>(control);
        for (int i = 0; i < pages->PageCount() && i < tabs->count(); ++i)
            tabs->setTabText(i, ToQString(pages->Pages(i)->Caption()));
        if (pages->ActivePageIndex() >= 0) tabs->setCurrentIndex(pages->ActivePageIndex());
    } else if (auto* bar = qobject_cast<QStatusBar*>(widget)) {
        auto* status = static_cast<TStatusBar*>(control);
        QString text;
        if (status->SimplePanel()) {
            text = ToQString(status->SimpleText());
        } else {
            QStringList panels;
            for (int i = 0; i < status->Panels()->Count(); ++i) panels << ToQString(status->Panels()->Items(i)->Text());
            text = panels.join(QStringLiteral("  |  "));
        }
        if (text.isEmpty()) bar->clearMessage();
        else bar->showMessage(text);
    }
    if (auto* sheet = Is<TTabSheet>(control)) {
        if (auto* tabs = qobject_cast<QTabWidget*>(WidgetOf(sheet->Parent())); tabs && sheet->PageIndex() >= 0)
            tabs->setTabText(sheet->PageIndex(), ToQString(sheet->Caption()));
    }
    FSyncing = wasSyncing;
}

void TFormWindow::SyncAll()
{
    for (auto& [widget, control] : FControls) Sync(control);
    SyncFocus();
}

void TFormWindow::ShowChanges()
{
    for (QWidget* raster : FRasters) static_cast<TRasterWidget*>(raster)->ShowChanges();
    SyncFocus();
}

void TFormWindow::SyncFocus()
{
    QWidget* widget = WidgetOf(FForm->ActiveControl());
    if (auto* tabs = qobject_cast<QTabWidget*>(widget)) widget = tabs->tabBar();
    if (widget && widget != this && !widget->hasFocus() && (widget->focusPolicy() & Qt::ClickFocus)) {
        bool wasSyncing = FSyncing;
        FSyncing = true;
        widget->setFocus(Qt::OtherFocusReason);
        FSyncing = wasSyncing;
    }
}

void TFormWindow::FocusChanged(QWidget* now)
{
    if (FSyncing || !now) return;
    // The control whose mirror holds the focus widget (a tab bar belongs to its page control).
    for (QWidget* w = now; w && w != this; w = w->parentWidget()) {
        auto it = FControls.find(w);
        if (it == FControls.end()) continue;
        auto* control = Is<TWinControl>(it->second);
        if (control && !control->Focused() && control->CanFocus())
            UserAction([control] { control->SetFocus(); });
        return;
    }
}

void TFormWindow::UserAction(const std::function<void()>& action)
{
    // The model reports every change of a property as it happens and the action's end
    // paints what it invalidated; what remains is what handlers drew outside a paint.
    bool wasActing = FActing;
    FActing = true;
    Application()->RunUserAction(action);
    FActing = wasActing;
    ShowChanges();
    FinishIfDone();
}

void TFormWindow::FinishIfDone()
{
    if (FForm->ModalResult() != mrNone && isVisible()) done(FForm->ModalResult());
}

void TFormWindow::ControlChanged(TControl* control, TControlChange change)
{
    switch (change) {
    case TControlChange::ccChanged:
    case TControlChange::ccPainted:
        Sync(control);
        break;
    case TControlChange::ccInvalidated:
        // Painted when the application next processes messages: at the end of the input
        // being handled, or, for a change that no input of this window made, right after
        // the event loop gets back here.
        if (!FActing && !FPaintQueued) {
            FPaintQueued = true;
            QTimer::singleShot(0, this, [this] {
                FPaintQueued = false;
                Application()->ProcessMessages();
                ShowChanges();
            });
        }
        break;
    case TControlChange::ccDestroying:
        if (QWidget* widget = WidgetOf(control)) {
            FControls.erase(widget);
            std::erase(FRasters, widget);
        }
        FWidgets.erase(control);
        break;
    }
}

// Events that a control's widget passed up (a label, a page) are not the form's: the
// platform gives them to the control under the pointer.
void TFormWindow::mousePressEvent(QMouseEvent* event)
{
    if (!childAt(event->position().toPoint())) DispatchMouse(this, FForm, event);
}

void TFormWindow::mouseMoveEvent(QMouseEvent* event)
{
    if (!childAt(event->position().toPoint())) DispatchMouse(this, FForm, event);
}

void TFormWindow::mouseReleaseEvent(QMouseEvent* event)
{
    if (!childAt(event->position().toPoint())) DispatchMouse(this, FForm, event);
}

void TFormWindow::keyPressEvent(QKeyEvent* event)
{
    // Keys that no widget used: Enter and Escape end the form as its buttons say.
    UserAction([&] { DispatchKey(FForm, event); });
}

void TFormWindow::closeEvent(QCloseEvent* event)
{
    if (FForm->ModalResult() == mrNone) {
        event->ignore();
        UserAction([this] { FForm->Close(); });
        return;
    }
    QDialog::closeEvent(event);
}

void TFormWindow::reject()
{
    UserAction([this] { FForm->Close(); });
}

// ---- TQtModalDriver -----------------------------------------------------------------------

TModalResult TQtModalDriver::RunModal(TCustomForm* form)
{
    // Qt's raster engine hands a fill taller than 96 lines (a tab widget's frame, a track
    // bar's groove) to its global thread pool in pieces and waits for them: for a form's
    // window the hand-offs cost more than the fills (the colour dialog shown and grabbed:
    // 3.1 ms and 4.5 ms of processor time with the pool, 1.9 and 1.9 with one thread of it).
    // While a form is up, the pool keeps one thread.
    QThreadPool* pool = QThreadPool::globalInstance();
    struct TOneThread {
        QThreadPool* Pool;
        int Was = Pool->maxThreadCount();
        ~TOneThread() { Pool->setMaxThreadCount(Was); }
    } oneThread{pool};
    pool->setMaxThreadCount(1);
    TFormWindow window(form, QApplication::activeWindow());
    Application()->ProcessMessages();
    window.ShowChanges();
    window.exec();
    form->SetView(nullptr);
    return form->ModalResult() != mrNone ? form->ModalResult() : mrCancel;
}

void TQtModalDriver::ShowException(const String& message)
{
    ShowErrorMessage(QApplication::activeWindow(), message);
}

bool TQtModalDriver::ExecuteOpenDialog(TOpenDialog& dialog)
{
    return RunQtFileDialog(dialog);
}
