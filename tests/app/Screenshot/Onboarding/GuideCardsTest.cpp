// The guide's card chrome and its last card offscreen: the heading's icon on the title line whatever the
// subtitle's length and the card's state, the gaps beside choice boxes and step badges, footers of one height
// with a link or a large button, and the first-capture card for each state of access and of the shortcut's
// switch, with what each of its buttons does; every text of the cards with choices readable in the dark palette
// on a light desktop.
#include "GuideFixture.h"

#include "BPLinkButtonStyle.h"
#include "BlueprintEnvironment.h"
#include "BPPrimaryButtonStyle.h"
#include "CardFooter.h"
#include "CardTitle.h"
#include "ChoiceRow.h"
#include "FirstCaptureCard.h"
#include "NumberedStep.h"
#include "OnboardingView.h"
#include "OnboardingWindow.h"

#include "platform/SettingsStore.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QStyle>
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <utility>

using Step = OnboardingStep;

namespace {

class GuideCardsTest : public GuideFixture {};

}

TEST_F(GuideCardsTest, theHeadingsIconSitsOnTheTitleLine)
{
    // Thirty-two characters, so six of them make a subtitle of 192. That passes the limit of 100
    // checked below, and only that case must wrap to more than two lines.
    const QString line = QStringLiteral("A subtitle line of some length. ");
    struct Case {
        const char *name;
        std::optional<QString> subtitle;
    } cases[] = {
        {"no subtitle", std::nullopt},
        {"one line", QStringLiteral("Short.")},
        {"three lines", line + line + line + line + line + line},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CardTitle heading(QStringLiteral("power"), Qt::red, QStringLiteral("Start with your desktop?"), c.subtitle);
        heading.resize(420, heading.heightForWidth(420) > 0 ? heading.heightForWidth(420) : 200);
        heading.show();
        // The layout places the labels while events are processed, so their geometry is read only
        // after this.
        QCoreApplication::processEvents();
        EXPECT_NEAR(heading.iconRect().center().y(), heading.cardTitleLine(), 1);
        EXPECT_EQ(heading.iconRect().size(), QSize(CardTitle::iconWidth, CardTitle::iconHeight));
        EXPECT_EQ(heading.titleLabel()->geometry().left(), CardTitle::iconWidth + CardTitle::spacing);
        EXPECT_EQ(heading.subtitleLabel()->isVisible(), c.subtitle.has_value());
        if (c.subtitle && c.subtitle->size() > 100) {
            EXPECT_GT(heading.subtitleLabel()->height(), 2 * QFontMetrics(heading.subtitleLabel()->font()).height());
        }
    }
}

TEST_F(GuideCardsTest, footersAreOneHeightWithALinkOrALargeButton)
{
    // Without a first button this footer holds just the link. The second one has a large button
    // and must come out no taller.
    CardFooter withLink(nullptr, new BPButton(QStringLiteral("I'll try it later"),
                                              std::make_unique<BPLinkButtonStyle>(12)));
    CardFooter withButton(new BPButton(QStringLiteral("Back"), std::make_unique<BPLinkButtonStyle>(12)),
                          new BPButton(QStringLiteral("Continue"), std::make_unique<BPPrimaryButtonStyle>(true)));
    EXPECT_EQ(withLink.sizeHint().height(), withButton.sizeHint().height());
    // The footer was never shown or laid out by a parent, so it has to fix this height itself when
    // it is built.
    EXPECT_EQ(withLink.height(), CardFooter::buttonHeight() + CardFooter::bottomPadding);
}

TEST_F(GuideCardsTest, theFirstCaptureCardForEachStateOfAccessAndSwitch)
{
    // The subtitle follows the shortcut's switch and the default button follows access: the first
    // and third cases share a subtitle, the first two a button.
    struct Case {
        const char *name;
        bool access;
        bool switchedOn;
        QString subtitle;
        QString defaultButton;
        bool blocked;
    } cases[] = {
        {"access, shortcut on", true, true,
         QStringLiteral("From now on, press Ctrl+Shift+2 anytime, or click Vantle Screenshot in the system tray. "
                        "Either one here takes the first."),
         QStringLiteral("Take your first screenshot"), false},
        {"access, shortcut off", true, false,
         QStringLiteral("That shortcut is switched off, so capturing starts from Vantle Screenshot in the system "
                        "tray. Here's one to start."),
         QStringLiteral("Take your first screenshot"), false},
        {"no access", false, true,
         QStringLiteral("From now on, press Ctrl+Shift+2 anytime, or click Vantle Screenshot in the system tray. "
                        "Either one here takes the first."),
         QStringLiteral("Turn on Screen Recording"), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        permission.setAccess(c.access);
        defaults.setBoolean("hotkey.captureArea.enabled", c.switchedOn);
        // Starts one step early, so that next() below makes a view that is already there change to
        // the last card.
        const auto model = makeModel(fullGuide(), Step::LaunchAtLogin);
        OnboardingView view(*model);
        model->next();
        auto *card = qobject_cast<FirstCaptureCard *>(view.card());
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(card->heading()->titleLabel()->text(), QStringLiteral("Take your first screenshot"));
        EXPECT_EQ(card->heading()->subtitleLabel()->text(), c.subtitle);
        ASSERT_NE(view.defaultButton(), nullptr);
        EXPECT_EQ(view.defaultButton()->text(), c.defaultButton);
        // The blocked part exists only without access; a null pointer stands for its absence.
        EXPECT_EQ(card->blocked() != nullptr, c.blocked);
        if (c.blocked) {
            EXPECT_EQ(card->blocked()->noteLabel()->text(),
                      QStringLiteral("Screen Recording isn't on yet, so there's nothing to capture."));
        }
        ASSERT_NE(card->backButton(), nullptr);
        EXPECT_EQ(card->laterButton()->text(), QStringLiteral("I'll try it later"));
        // No event loop runs between the rounds, so objects given to deleteLater() would pile up.
        // This deletes them while the model and the view of the round still exist.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(GuideCardsTest, theFirstCaptureCardsButtonsFinishOrGoBack)
{
    // What a press must leave behind: the closures called, in their order, and the step reached.
    // Taking the screenshot finishes the guide before it captures, and the two buttons that change
    // the step call no closure.
    struct Case {
        const char *name;
        bool access;
        std::function<void(FirstCaptureCard &)> press;
        std::vector<std::string> calls;
        Step step;
    } cases[] = {
        {"Take your first screenshot", true, [](FirstCaptureCard &card) { card.defaultButton()->click(); },
         {"finish", "capture"}, Step::FirstCapture},
        {"I'll try it later", true, [](FirstCaptureCard &card) { card.laterButton()->click(); }, {"finish"},
         Step::FirstCapture},
        {"Turn on Screen Recording", false, [](FirstCaptureCard &card) { card.defaultButton()->click(); }, {},
         Step::Permission},
        {"Back", true, [](FirstCaptureCard &card) { card.backButton()->click(); }, {}, Step::LaunchAtLogin},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        permission.setAccess(c.access);
        const auto model = makeModel(fullGuide(), Step::FirstCapture);
        model->enter(Step::FirstCapture);
        // Built without a view, so the card stays in place when a press moves the model to another
        // step.
        FirstCaptureCard card(*model);
        // Throws away what entering the step and building the card recorded, so that the
        // comparison sees the press alone.
        takeCalls();
        c.press(card);
        EXPECT_EQ(takeCalls(), c.calls);
        EXPECT_EQ(model->step(), c.step);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

namespace {

// A card of the guide as the user sees it: the whole view at the window's size, in the light palette, whose
// inks stand out on the plain background the view has outside its window.
class DrawnGuide {
public:
    explicit DrawnGuide(OnboardingModel &model)
        : view(model)
    {
        BlueprintEnvironment::setPalette(&view, BlueprintPalette::light());
        view.resize(OnboardingWindow::contentWidth, OnboardingWindow::contentHeight);
        view.show();
        QCoreApplication::processEvents();
    }

    // Takes a new picture, which the ink functions below read. They see nothing a test does to the
    // model afterwards until this is called again. Positions in the view are used as pixels of the
    // picture, which needs a device pixel ratio of 1.
    void draw()
    {
        QCoreApplication::processEvents();
        picture = view.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    }

    QRect inView(const QWidget *widget, const QRect &area) const
    {
        return area.translated(widget->mapTo(&view, QPoint()));
    }

    // Adds up the differences of the three channels. On a white background 235, 235, 235 differs
    // by 60 and still counts as background, while 234, 234, 234 differs by 63 and is ink; so faint
    // tints and the palest edges of letters are passed over.
    bool isInk(int x, int y) const
    {
        const QColor pixel = picture.pixelColor(x, y);
        // The view's corner holds nothing but the card's background.
        const QColor background = picture.pixelColor(1, 1);
        return std::abs(pixel.red() - background.red()) + std::abs(pixel.green() - background.green())
                   + std::abs(pixel.blue() - background.blue())
               > 60;
    }

    // The first and last rows of the area that hold ink; (-1, -1) without any.
    std::pair<int, int> inkRows(const QRect &area) const
    {
        int first = -1;
        int last = -1;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                if (isInk(x, y)) {
                    // The first row is set once, and the last one moves down with each row that
                    // has ink. One such pixel settles a row, hence the break.
                    first = first < 0 ? y : first;
                    last = y;
                    break;
                }
            }
        }
        return {first, last};
    }

    int inkIn(const QRect &area) const
    {
        int count = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                count += isInk(x, y);
        return count;
    }

    OnboardingView view;
    QImage picture;
};

}

TEST_F(GuideCardsTest, theTitleStandsBesideItsIconAtOneHeightInEveryStateOfACard)
{
    // States of the same step are grouped, since the title's place is compared within a step. act
    // brings about a state that is reached by using the model once the view is shown; an empty one
    // means there is nothing to do.
    struct Case {
        const char *name;
        Step step;
        bool access;
        bool askedBefore;
        std::function<void(OnboardingModel &)> act;
    } cases[] = {
        {"permission: on", Step::Permission, true, false, {}},
        {"permission: first time", Step::Permission, false, false, {}},
        {"permission: steps", Step::Permission, false, false, [](OnboardingModel &m) { m.requestPermission(); }},
        {"permission: steps, trouble note", Step::Permission, false, true, {}},
        {"shortcut: not tested", Step::Shortcut, true, false, {}},
        {"shortcut: recording", Step::Shortcut, true, false,
         [](OnboardingModel &m) { m.choose(OnboardingModel::ShortcutChoice::Custom); }},
        {"shortcut: skip", Step::Shortcut, true, false,
         [](OnboardingModel &m) { m.choose(OnboardingModel::ShortcutChoice::Skip); }},
    };
    // Holds the title's top for the first state of each step, against which the later ones are
    // measured. With four permission states and three shortcut states, five comparisons are made.
    std::map<Step, int> titleTops;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        permission.setAccess(c.access);
        defaults.setBoolean(QStringLiteral("permission.screenRecording.asked"), c.askedBefore);
        const auto model = makeModel(fullGuide(), c.step);
        DrawnGuide guide(*model);
        if (c.act)
            c.act(*model);
        guide.draw();
        const auto *heading = guide.view.card()->findChild<CardTitle *>();
        ASSERT_NE(heading, nullptr);
        const auto [iconTop, iconBottom] = guide.inkRows(guide.inView(heading, heading->iconRect()));
        const auto [titleTop, titleBottom] =
            guide.inkRows(guide.inView(heading->titleLabel(), heading->titleLabel()->rect()));
        // inkRows() gives -1 for a blank area; without these checks two blank areas would agree
        // with each other.
        ASSERT_GE(iconTop, 0);
        ASSERT_GE(titleTop, 0);
        // The icon's middle on the title's line: the text's cap height sits around the same middle.
        EXPECT_NEAR((iconTop + iconBottom) / 2.0, (titleTop + titleBottom) / 2.0, 3);
        // Room the card has to spare goes below the heading, so the title never moves between its states.
        const auto [known, added] = titleTops.emplace(c.step, titleTop);
        // emplace() leaves an existing entry as it is, so known is the first state's value
        // whenever added is false.
        if (!added) {
            EXPECT_EQ(titleTop, known->second);
        }
    }
}

TEST_F(GuideCardsTest, choiceBoxesAndStepBadgesKeepTheirGapToWhatFollows)
{
    permission.setAccess(true);
    const auto shortcut = makeModel(fullGuide(), Step::Shortcut);
    DrawnGuide choices(*shortcut);
    shortcut->choose(OnboardingModel::ShortcutChoice::Custom);
    choices.draw();
    const QList<ChoiceRow *> rows = choices.view.card()->findChildren<ChoiceRow *>();
    ASSERT_EQ(rows.size(), 3);
    for (const ChoiceRow *row : rows) {
        SCOPED_TRACE(row->accessibleName().toStdString());
        // The 10 points between the box and the row's words or key caps are empty (the focus ring's edges aside).
        const QRect gap(ChoiceRow::indicatorSize + 1, 2, ChoiceRow::spacing - 2, row->height() - 4);
        // The strip leaves one column free at either side: with a spacing of 10 it is 8 pixels
        // wide. Two rows at the top and two at the bottom are left out for the focus ring.
        EXPECT_EQ(choices.inkIn(choices.inView(row, gap)), 0);
        // Ink in the indicator shows that the row was drawn at all; in an empty picture the gap
        // would be blank too.
        EXPECT_GT(choices.inkIn(choices.inView(row, row->indicatorRect())), 0);
        // One choice of several: a round indicator, its corners empty, not a box to tick. (The leftmost column
        // is left out: the focused row's ring runs down it.)
        const QRect indicator = row->indicatorRect();
        for (const QPoint &corner : {QPoint(indicator.left() + 1, indicator.top()),
                                     QPoint(indicator.right() - 1, indicator.top()),
                                     QPoint(indicator.left() + 1, indicator.bottom()),
                                     QPoint(indicator.right() - 1, indicator.bottom())})
            EXPECT_EQ(choices.inkIn(choices.inView(row, QRect(corner, QSize(1, 1)))), 0);
        // Three pixels wide and two high at the top middle, where a circle touches its bounding
        // square, unlike at the corners.
        EXPECT_GT(choices.inkIn(choices.inView(row, QRect(indicator.center().x() - 1, indicator.top(), 3, 2))), 0);
        EXPECT_GT(choices.inkIn(choices.inView(row, QRect(ChoiceRow::indicatorSize + ChoiceRow::spacing, 0, 60,
                                                          row->height()))),
                  0);
    }

    // The steps need a model and a view of their own, since the first part ran with access and
    // this one must do without. Asking for permission while it is missing turns the card to its
    // numbered steps.
    permission.setAccess(false);
    const auto access = makeModel(fullGuide(), Step::Permission);
    DrawnGuide steps(*access);
    access->requestPermission();
    steps.draw();
    const QList<NumberedStep *> numbered = steps.view.card()->findChildren<NumberedStep *>();
    ASSERT_EQ(numbered.size(), 3);
    for (const NumberedStep *step : numbered) {
        const QRect gap(NumberedStep::badgeSize + 1, 0, NumberedStep::spacing - 2, step->height());
        EXPECT_EQ(steps.inkIn(steps.inView(step, gap)), 0) << step->badgeRect().top();
        EXPECT_GT(steps.inkIn(steps.inView(step, step->badgeRect())), 0);
    }
}

namespace {

// Relative luminance as WCAG defines it, from 0 for black to 1 for white. The curve of sRGB is
// undone for each channel before the weighted sum, whose weights add up to 1.
double relativeLuminance(const QColor &colour)
{
    const auto linear = [](double channel) {
        return channel <= 0.03928 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) + 0.0722 * linear(colour.blueF());
}

// The order of the two colours does not matter. White and black give (1 + 0.05) / (0 + 0.05) = 21,
// and equal colours give 1, the least there is.
double contrastRatio(const QColor &one, const QColor &other)
{
    const double a = relativeLuminance(one);
    const double b = relativeLuminance(other);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

}

// A desktop in its light colours with the guide in the dark palette: every line of words on the cards with
// choices reads at least as well as the kit's secondary text on its chrome (its strongest pixel against the
// chrome), also where a label sits in a choice row, which is a button.
TEST_F(GuideCardsTest, everyTextOfTheChoiceCardsReadsOnTheDarkChromeOfALightDesktop)
{
    // The palette belongs to the whole application, so later tests would inherit the change. The
    // checks in between use EXPECT and not ASSERT, which would return before the last line puts
    // the palette back.
    const QPalette saved = QApplication::palette();
    QApplication::setPalette(QApplication::style()->standardPalette());
    const BlueprintPalette &bp = BlueprintPalette::dark();
    const QColor chrome = bp.chrome.toQColor();
    // 4.5 is WCAG's level for ordinary text, taken here as an upper limit: if the secondary text
    // reaches 7 on the chrome, 4.5 is asked for; if it reaches 4, then 4 is enough.
    const double least = std::min(4.5, contrastRatio(bp.txt2.toQColor(), chrome));
    for (const Step step : {Step::Shortcut, Step::LaunchAtLogin}) {
        SCOPED_TRACE(OnboardingSteps::rawName(step).toStdString());
        permission.setAccess(true);
        const auto model = makeModel(fullGuide(), step);
        OnboardingView view(*model);
        BlueprintEnvironment::setPalette(&view, bp);
        // Outside its window the view has a plain background, so it is filled with the chrome
        // here. The contrast below is measured against that colour.
        view.setAutoFillBackground(true);
        QPalette background = view.palette();
        background.setColor(QPalette::Window, chrome);
        view.setPalette(background);
        view.resize(OnboardingWindow::contentWidth, OnboardingWindow::contentHeight);
        view.show();
        QCoreApplication::processEvents();
        const QImage picture = view.grab().toImage().convertToFormat(QImage::Format_ARGB32);
        int labels = 0;
        for (const QLabel *label : view.findChildren<QLabel *>()) {
            if (!label->isVisible() || label->text().trimmed().isEmpty())
                continue;
            SCOPED_TRACE(label->text().toStdString());
            ++labels;
            const QRect area = QRect(label->mapTo(&view, QPoint()), label->size()).intersected(picture.rect());
            // Starts at the lowest ratio there is. Smoothed letters have many half-covered pixels,
            // so the strongest one stands for the colour of the text.
            double best = 1;
            for (int y = area.top(); y <= area.bottom(); ++y)
                for (int x = area.left(); x <= area.right(); ++x)
                    best = std::max(best, contrastRatio(picture.pixelColor(x, y), chrome));
            EXPECT_GE(best, least);
        }
        // Without a count the loop would also pass on a card that shows no label.
        EXPECT_GE(labels, 3);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QApplication::setPalette(saved);
}
