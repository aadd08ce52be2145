// The notes and photo windows: what they keep in the root state's memory,
// which pictures they take, and how the picture's view behaves.

#include "workspace_fixture.h"

#include "ui/tiling/scratchpad_windows.h"
#include "ui/tiling/tiling_texts.h"

#include <QBuffer>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QWheelEvent>

using namespace corvane;
using namespace corvane::test;
using namespace corvane::keys;

namespace {

// A PNG picture, padded after its end with zeros up to `padTo` bytes
// (decoders stop at the end of the picture, so it stays valid).
QString writePicture(const QTemporaryDir &dir, const QString &name, qint64 padTo = 0, QSize size = QSize(320, 200))
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(40, 120, 160));
    // Encoded into memory first so the PNG's size is known before padding: with padTo equal to
    // kMaxPhotoBytes the file is exactly the limit, with kMaxPhotoBytes + 1 one byte over, and a
    // padTo at or below the encoded size (0 by default) adds nothing.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    if (padTo > bytes.size())
        bytes.append(QByteArray(padTo - bytes.size(), '\0'));
    QFile file(dir.filePath(name));
    // EXPECT rather than ASSERT because gtest's fatal assertions need a void function; a failed
    // open still returns the path.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return file.fileName();
}

// Text content under a picture's name, so a rejection cannot rest on the file extension alone.
QString writeText(const QTemporaryDir &dir, const QString &name)
{
    QFile file(dir.filePath(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a picture at all\n");
    return file.fileName();
}

// A photo window driven like a user: its buttons, its chooser, its view.
class PhotoWindowDriver {
public:
    PhotoWindowDriver(WorkspaceFixture &f, QString id)
        : m_f(f)
        , m_id(std::move(id))
    {
    }

    // Looked up through the fixture on every call, so one driver keeps working after the window's
    // frame is rebuilt, as on a restore.
    TilingWindowFrame *frame() const { return m_f.frame(m_id); }
    // Null when the frame is gone or has no child of that name and type.
    template <typename T = QWidget> T *child(const char *name) const
    {
        return frame() ? frame()->findChild<T *>(QLatin1String(name)) : nullptr;
    }
    std::shared_ptr<ScratchpadMemory> memory() const { return m_f.scratchpads->memory(m_id); }
    bool shown(const char *name) const
    {
        QWidget *widget = child(name);
        return widget && widget->isVisible();
    }
    QString text(const char *name) const
    {
        auto *label = child<QLabel>(name);
        return label ? label->text() : QString();
    }

    // A failed ASSERT here returns from click only, not from the test that called it.
    void click(const char *name)
    {
        auto *button = child<QAbstractButton>(name);
        ASSERT_TRUE(button && button->isVisible() && button->isEnabled()) << name;
        QTest::mouseClick(button, Qt::LeftButton);
        WorkspaceFixture::settle();
    }

    // Chooses `path` in the file chooser and waits until the window has
    // checked it.
    void choose(const QString &path)
    {
        // Before any picture is taken the window offers photo-choose, afterwards photo-replace;
        // either one opens the chooser.
        click(shown("photo-choose") ? "photo-choose" : "photo-replace");
        QFileDialog *chooser = nullptr;
        // Only visible choosers named photo-chooser count, and if several are visible the last one
        // found is taken.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                for (auto *dialog : frame()->findChildren<QFileDialog *>(QStringLiteral("photo-chooser"))) {
                    if (dialog->isVisible())
                        chooser = dialog;
                }
                return chooser != nullptr;
            },
            kWaitMs));
        // The path typed into the name field, then "Open"; the dialog's own
        // check of the typed name is not what is tested here.
        auto *name = chooser->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        name->setText(path);
        // Accepts the dialog directly rather than clicking its Open button.
        static_cast<QDialog *>(chooser)->done(QDialog::Accepted);
        // The window is taken to have checked the file once its progress indicator is no longer
        // shown.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !shown("photo-progress"); }, kWaitMs));
        WorkspaceFixture::settle();
    }

    // Turns the wheel over the middle of the picture.
    void zoom(int notches)
    {
        QWidget *view = child("photo-view");
        ASSERT_TRUE(view && view->isVisible());
        const QPointF at(view->width() / 2.0, view->height() / 2.0);
        QWheelEvent wheel(at, view->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton, Qt::NoModifier,
            Qt::NoScrollPhase, false);
        QApplication::sendEvent(view, &wheel);
    }

    // Waits until the window reports exactly `count` errors in all.
    void expectErrors(qsizetype count)
    {
        // Waits for at least count, then settles and checks equality, so a further error arriving
        // late still fails the check; expectErrors(1) after a rebuild proves a report was not
        // repeated.
        EXPECT_TRUE(QTest::qWaitFor([&] { return m_f.errors.size() >= count; }, kWaitMs));
        WorkspaceFixture::settle();
        EXPECT_EQ(m_f.errors.size(), count) << m_f.errors.join(QLatin1Char('\n')).toStdString();
    }

private:
    // Held by reference: the fixture must outlive every driver made for it.
    WorkspaceFixture &m_f;
    QString m_id;
};

// The first photo window, opened in `f`.
PhotoWindowDriver openPhoto(WorkspaceFixture &f)
{
    // The driver is returned even when the frame never appears; callers check frame() themselves.
    f.state()->open(QStringLiteral("photo"));
    EXPECT_NE(f.waitFrame(QStringLiteral("photo")), nullptr);
    return PhotoWindowDriver(f, QStringLiteral("photo"));
}

} // namespace

// Cases run in order on one window: errors counts the rejections so far and current holds the last
// accepted path, so after one byte more the window must still show exact.png with one error, and
// after the text file two errors.
TEST(PhotoWindow, TakesPicturesUpTo20MegabytesAndKeepsThePreviousOneOtherwise)
{
    // Kept for the whole test: the error text and window title are compared as English strings.
    EnglishTexts english;
    QTemporaryDir dir;
    WorkspaceFixture f;
    PhotoWindowDriver photo = openPhoto(f);
    ASSERT_NE(photo.frame(), nullptr);
    EXPECT_TRUE(photo.shown("photo-choose"));
    EXPECT_FALSE(photo.shown("photo-bar"));

    struct Case {
        const char *what;
        QString path;
        bool accepted;
    };
    const Case cases[] = {
        {"exactly the limit", writePicture(dir, QStringLiteral("exact.png"), kMaxPhotoBytes), true},
        {"one byte more", writePicture(dir, QStringLiteral("over.png"), kMaxPhotoBytes + 1), false},
        {"text named .png", writeText(dir, QStringLiteral("text.png")), false},
        {"a small picture", writePicture(dir, QStringLiteral("small.png")), true},
    };
    const QString errorText = QStringLiteral("Could not open photo. Choose PNG, JPEG, WebP or BMP up to 20 MB.");
    QString current;
    qsizetype errors = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        photo.choose(c.path);
        if (c.accepted)
            current = c.path;
        else
            ++errors;
        photo.expectErrors(errors);
        // An accepted picture must hide the error left by an earlier rejection, as the last case
        // checks after two rejections.
        EXPECT_EQ(photo.shown("photo-error"), !c.accepted);
        if (!c.accepted) {
            EXPECT_EQ(photo.text("photo-error"), errorText);
            EXPECT_EQ(f.errors.last(), windowTitle(QStringLiteral("photo")) + QStringLiteral(": ") + errorText);
        }
        // What was accepted last is what is shown.
        EXPECT_EQ(photo.memory()->photoPath, current);
        EXPECT_EQ(photo.text("photo-name"), QFileInfo(current).fileName());
        EXPECT_TRUE(photo.shown("photo-view"));
        EXPECT_FALSE(photo.shown("photo-choose"));
    }
}

// The wheel must zoom about the pointer, a drag must shift the transform by the pointer's travel,
// and switching fit, resetting zoom or a new window size must each bring back the identity
// transform.
TEST(PhotoWindow, ZoomAndPanStartOverOnResizeAndFitChange)
{
    EnglishTexts english;
    QTemporaryDir dir;
    WorkspaceFixture f(layoutOf({"photo", "", "diff", ""}));
    TilingWindowFrame *frame = f.waitFrame(QStringLiteral("photo"));
    ASSERT_NE(frame, nullptr);
    PhotoWindowDriver photo(f, QStringLiteral("photo"));
    photo.choose(writePicture(dir, QStringLiteral("sketch.png")));
    const std::shared_ptr<ScratchpadMemory> memory = photo.memory();

    // The wheel zooms about the pointer: the middle stays where it is.
    photo.zoom(2);
    EXPECT_GT(memory->photoView.m11(), 1.2);
    QWidget *view = photo.child("photo-view");
    const QPointF middle(view->width() / 2.0, view->height() / 2.0);
    // The middle is a fixed point of the zoom: the transform maps it to within half a pixel of
    // itself.
    EXPECT_NEAR(memory->photoView.map(middle).x(), middle.x(), 0.5);
    // Dragging pans.
    const QTransform zoomed = memory->photoView;
    WorkspaceFixture::mouse(view, QEvent::MouseButtonPress, QPoint(50, 50), Qt::LeftButton);
    WorkspaceFixture::mouse(view, QEvent::MouseMove, QPoint(80, 60), Qt::LeftButton);
    WorkspaceFixture::mouse(view, QEvent::MouseButtonRelease, QPoint(80, 60), Qt::NoButton);
    // Pressed at (50,50) and released at (80,60), the drag is 30 across and 10 down, which is the
    // change expected in the translation.
    EXPECT_NEAR(memory->photoView.dx() - zoomed.dx(), 30, 0.5);
    EXPECT_NEAR(memory->photoView.dy() - zoomed.dy(), 10, 0.5);

    auto *fit = photo.child<QAbstractButton>("photo-fit");
    ASSERT_NE(fit, nullptr);
    EXPECT_EQ(fit->toolTip(), QStringLiteral("Fill window"));
    photo.click("photo-fit");
    EXPECT_TRUE(memory->fillWindow);
    EXPECT_TRUE(memory->photoView.isIdentity());
    // The tooltip flips with fillWindow: Fill window while it is off, Show entire photo once it is
    // on.
    EXPECT_EQ(fit->toolTip(), QStringLiteral("Show entire photo"));

    photo.zoom(1);
    photo.click("photo-reset-zoom");
    EXPECT_TRUE(memory->photoView.isIdentity());

    // Maximizing gives the window another size.
    photo.zoom(3);
    frame->setFocus();
    // Control held with Shift held inside it, then F tapped, on the frame focused just before; the
    // assert below checks that a slot is maximized.
    f.holding(Qt::Key_Control, Qt::ControlModifier, physical::ControlLeft,
        [&] { f.holding(Qt::Key_Shift, Qt::ShiftModifier, physical::ShiftLeft, [&] { f.tapLetter('f'); }); });
    ASSERT_TRUE(f.state()->maximizedSlot());
    EXPECT_TRUE(QTest::qWaitFor([&] { return memory->photoView.isIdentity(); }, kWaitMs));
    // After the new size the memory records it and keeps the fill choice; only the zoom is reset.
    EXPECT_EQ(memory->lastViewSize, view->size());
    EXPECT_TRUE(memory->fillWindow);
}

// The copy starts with the original's path, fill choice and transform, but must keep its own
// memory: zooming the copy leaves the original's transform as it was.
TEST(PhotoWindow, DuplicateOfAZoomedPhotoZoomsOnItsOwn)
{
    QTemporaryDir dir;
    WorkspaceFixture f;
    PhotoWindowDriver photo = openPhoto(f);
    ASSERT_NE(photo.frame(), nullptr);
    const QString path = writePicture(dir, QStringLiteral("design.png"));
    photo.choose(path);
    photo.click("photo-fit");
    photo.zoom(2);
    const QTransform zoomed = photo.memory()->photoView;

    photo.click("window-duplicate");
    ASSERT_NE(f.waitFrame(QStringLiteral("photo#1")), nullptr);
    PhotoWindowDriver copy(f, QStringLiteral("photo#1"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return copy.shown("photo-view"); }, kWaitMs));
    EXPECT_EQ(copy.memory()->photoPath, path);
    EXPECT_TRUE(copy.memory()->fillWindow);
    EXPECT_EQ(copy.memory()->photoView, zoomed);
    EXPECT_EQ(copy.text("photo-name"), QStringLiteral("design.png"));

    const QTransform original = photo.memory()->photoView;
    copy.zoom(2);
    EXPECT_GT(copy.memory()->photoView.m11(), zoomed.m11());
    EXPECT_EQ(photo.memory()->photoView, original);
}

// The picture is deleted while its window is closed, then the window is restored from the window
// menu; the loss must be reported once, not again on a later rebuild, and a new choice must clear
// it.
TEST(PhotoWindow, APictureGoneFromDiskIsReportedOnce)
{
    EnglishTexts english;
    QTemporaryDir dir;
    WorkspaceFixture f;
    PhotoWindowDriver photo = openPhoto(f);
    ASSERT_NE(photo.frame(), nullptr);
    const QString path = writePicture(dir, QStringLiteral("gone.png"));
    photo.choose(path);
    photo.click("window-close");
    ASSERT_TRUE(QFile::remove(path));

    f.workspace()->openWindowMenu();
    QAction *restore = f.workspace()->windowMenu()->findChild<QAction *>(QStringLiteral("restore-photo"));
    ASSERT_NE(restore, nullptr);
    // The action is found while the menu is open, then the menu is closed before the action is
    // triggered.
    f.workspace()->windowMenu()->close();
    restore->trigger();
    ASSERT_NE(f.waitFrame(QStringLiteral("photo")), nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return photo.shown("photo-unavailable"); }, kWaitMs));
    EXPECT_EQ(photo.text("photo-unavailable"), QStringLiteral("Photo unavailable. Choose the file again."));
    photo.expectErrors(1);
    EXPECT_TRUE(f.errors.first().endsWith(QStringLiteral("Photo unavailable. Choose the file again.")));
    // Nothing more on the next rebuild; choosing again brings a picture back.
    f.push();
    photo.expectErrors(1);
    photo.choose(writePicture(dir, QStringLiteral("again.png")));
    EXPECT_FALSE(photo.shown("photo-unavailable"));
    EXPECT_TRUE(photo.shown("photo-view"));
}

// The typed note must survive loading another repository, and be gone from a new notes window once
// closed scratchpads have been cleared.
TEST(NotesWindow, TextOutlivesTheWindowAndTheRepository)
{
    WorkspaceFixture f;
    f.state()->open(QStringLiteral("notes"));
    TilingWindowFrame *frame = f.waitFrame(QStringLiteral("notes"));
    ASSERT_NE(frame, nullptr);
    auto *field = frame->findChild<QPlainTextEdit *>(QStringLiteral("notes-text"));
    ASSERT_NE(field, nullptr);
    QTest::keyClicks(field, QStringLiteral("ask about the release"));

    // Another repository: a fresh workspace, the same note.
    TempRepo other;
    fillRepository(other);
    // Another repository's snapshot replaces the fixture's; push then rebuilds the workspace from
    // it.
    f.snapshot = std::make_shared<const RepositorySnapshot>(await(f.git->load(other.path())));
    f.push();
    frame = f.waitFrame(QStringLiteral("notes"));
    ASSERT_NE(frame, nullptr);
    field = frame->findChild<QPlainTextEdit *>(QStringLiteral("notes-text"));
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->toPlainText(), QStringLiteral("ask about the release"));

    // Discarded after closing: a new notes window starts empty.
    QTest::mouseClick(frame->findChild<QAbstractButton *>(QStringLiteral("window-close")), Qt::LeftButton);
    f.state()->clearClosedScratchpads();
    WorkspaceFixture::answer(WorkspaceFixture::confirmation(), true);
    f.state()->open(QStringLiteral("notes"));
    frame = f.waitFrame(QStringLiteral("notes"));
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->findChild<QPlainTextEdit *>(QStringLiteral("notes-text"))->toPlainText().isEmpty());
}
