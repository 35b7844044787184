// The main window's form: the fixed controls, group by group, in their
// places and sizes. Nothing here talks to the drill; the handlers are wired in
// engelshandlers.cpp.
#include "ui/engels/engels.h"

#include "platform/groupstyle.h"
#include "platform/programtexts.h"
#include "resources/images.h"
#include "store/levelfile.h"
#include "ui/engels/keyboardconduct.h"
#include "ui/engels/mistakebar.h"
#include "ui/look/windowlook.h"
#include "ui/windowtexts.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QToolButton>

namespace {

using qe::Make;

// A control of fixed place and size that shows `text`.
template <typename Control>
Control* Captioned(QWidget* parent, const char* name, int left, int top, int width, int height,
                   const QString& text)
{
    auto* control = Make<Control>(parent, name, left, top, width, height);
    control->setText(text);
    return control;
}

constexpr auto Label = &Captioned<QLabel>;
constexpr auto Button = &Captioned<QPushButton>;

// A static text: a sunken field of fixed size that the arrow keys can reach.
QLabel* StaticText(QWidget* parent, const char* name, int left, int top, int width, int height,
                   const QString& text)
{
    auto* field = Label(parent, name, left, top, width, height, text);
    field->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    field->setTextFormat(Qt::PlainText);
    field->setFocusPolicy(Qt::ClickFocus);
    field->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return field;
}

QGroupBox* Group(QWidget* parent, const char* name, int left, int top, int width, int height,
                 const QString& title, const QString& hint)
{
    auto* group = Make<QGroupBox>(parent, name, left, top, width, height);
    group->setTitle(title);
    group->setToolTip(hint);
    return group;
}

// A combo box whose list drops down below it with `rows` rows at a time,
// instead of the style's popup over the current item, which takes as much of
// the screen as it needs and ignores the row count.
class DropDownListStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == SH_ComboBox_Popup)
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

void ShowAsDropDownList(QComboBox* combo, int rows)
{
    auto* style = new DropDownListStyle;
    style->setParent(combo);
    combo->setStyle(style);
    combo->setMaxVisibleItems(rows);
}

}  // namespace

namespace qe {

void TQuillexEn::BuildControls()
{
    BuildPractice();
    BuildStatistics();
    BuildSettings();
    BuildAdding();
    BuildDirection();
    BuildFooter();
    BuildStatusBar();
    FinishForm();
}

void TQuillexEn::BuildPractice()
{
    Groepo = Group(this, "Groepo", 8, 8, 553, 97, qe::GroupPractice,
                   qe::HintPractice);
    olVVertaling = Label(Groepo, "olVVertaling", 8, 16, 76, 13, qe::CaptionPreviousTranslation);
    olWoord = Label(Groepo, "olWoord", 8, 40, 35, 13, qe::CaptionWord);
    olVertaling = Label(Groepo, "olVertaling", 8, 64, 44, 13, qe::CaptionTranslation);
    osVVertaling = StaticText(Groepo, "osVVertaling", 120, 16, 329, 17, {});
    osWoord = StaticText(Groepo, "osWoord", 120, 40, 329, 17, {});
    oeVertaling = Make<QLineEdit>(Groepo, "oeVertaling", 120, 64, 329, 21);
    olVertaling->setBuddy(oeVertaling);
    obOK = Button(Groepo, "obOK", 456, 16, 89, 70, qe::ButtonOk);
    obOK->setIcon(qe::Glyph(QStringLiteral("ok")));
}

void TQuillexEn::BuildStatistics()
{
    Groeps = Group(this, "Groeps", 8, 112, 217, 145, qe::GroupStatistics,
                   qe::HintStatistics);
    slBeurten = Label(Groeps, "slBeurten", 8, 16, 40, 13, qe::CaptionTurns);
    slFouten = Label(Groeps, "slFouten", 8, 40, 36, 13, qe::CaptionMistakes);
    slPercent = Label(Groeps, "slPercent", 8, 64, 91, 13, qe::CaptionMistakePercentage);
    slGemTijd = Label(Groeps, "slGemTijd", 8, 88, 104, 13, qe::CaptionAverageTime);
    slGemTijd->setWordWrap(true);
    ssBeurten = StaticText(Groeps, "ssBeurten", 120, 16, 89, 17, qe::StatisticAtStart);
    ssFouten = StaticText(Groeps, "ssFouten", 120, 40, 89, 17, qe::StatisticAtStart);
    spPercent = Make<MistakeBar>(Groeps, "spPercent", 120, 64, 89, 16);
    ssGemTijd = StaticText(Groeps, "ssGemTijd", 120, 88, 89, 17, qe::StatisticAtStart);
    sbLeeg = Button(Groeps, "sbLeeg", 8, 112, 201, 25, qe::ButtonClearStatistics);
    sbLeeg->setIcon(qe::Glyph(QStringLiteral("leeg")));
}

void TQuillexEn::BuildSettings()
{
    Groepi = Group(this, "Groepi", 232, 112, 329, 89, qe::GroupSettings,
                   qe::HintSettings);
    ilLes = Label(Groepi, "ilLes", 8, 16, 20, 13, qe::CaptionLesson);
    icLes = Make<QComboBox>(Groepi, "icLes", 40, 16, 81, 21);
    icLes->setEditable(false);
    for (int lesson = 1; lesson <= qe::LessonCount; ++lesson) {
        icLes->addItem(QString::number(lesson));
        icLes->setItemData(lesson - 1, QSize(0, 13), Qt::SizeHintRole);
    }
    ShowAsDropDownList(icLes, 8);
    ilLevel = Label(Groepi, "ilLevel", 142, 16, 29, 13, qe::CaptionLevel);
    BuildLevelButtons();
    icAutoLevel = Make<QCheckBox>(Groepi, "icAutoLevel", 8, 48, 313, 17);
    icAutoLevel->setText(qe::CheckAutoLevel);
    // Alt+V belongs to the answer field; the check box keeps only the underline.
    icAutoLevel->setShortcut(QKeySequence());
    icAutoLevel->setChecked(true);
    icDoorElkaar = Make<QCheckBox>(Groepi, "icDoorElkaar", 8, 64, 313, 17);
    icDoorElkaar->setText(qe::CheckRandomOrder);
}

// "-", the five level buttons (pressed one at a time, never focused), "+".
void TQuillexEn::BuildLevelButtons()
{
    ibLevelMin = Button(Groepi, "ibLevelMin", 180, 16, 20, 20, qe::ButtonLevelDown);
    ibLevelMin->setFont(qe::WindowFont(19, false));
    levelGroup_ = new QButtonGroup(this);
    levelGroup_->setExclusive(true);
    for (int i = 0; i < qe::LevelCount; ++i) {
        const QByteArray name = "isLevel" + QByteArray::number(i + 1);
        auto* button = Make<QToolButton>(Groepi, name.constData(), 200 + 20 * i, 16, 20, 20);
        button->setText(QString::number(i + 1));
        button->setCheckable(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setFont(qe::WindowFont(13, true));
        levelGroup_->addButton(button, i);
        isLevel[static_cast<std::size_t>(i)] = button;
    }
    isLevel[0]->setChecked(true);
    ibLevelPlus = Button(Groepi, "ibLevelPlus", 300, 16, 20, 20, qe::ButtonLevelUp);
    ibLevelPlus->setFont(qe::WindowFont(19, false));
}

void TQuillexEn::BuildAdding()
{
    Groept = Group(this, "Groept", 8, 264, 553, 73, qe::GroupAdding,
                   qe::HintAdding);
    tlEngels = Label(Groept, "tlEngels", 8, 16, 67, 13, qe::CaptionEnglishWord);
    tlNederlands = Label(Groept, "tlNederlands", 8, 40, 106, 13, qe::CaptionDutchTranslation);
    teEngels = Make<QLineEdit>(Groept, "teEngels", 120, 16, 329, 21);
    teNederlands = Make<QLineEdit>(Groept, "teNederlands", 120, 40, 329, 21);
    // A pair is one line of its level file, which the store reads only up to
    // qe::MaxLineBytes: each side gets at most a third of that (a character
    // is one byte there; "/" joins the sides).
    for (QLineEdit* side : {teEngels, teNederlands})
        side->setMaxLength(static_cast<int>(qe::MaxLineBytes / 3));
    tlEngels->setBuddy(teEngels);
    tlNederlands->setBuddy(teNederlands);
    tbToevoegen = Button(Groept, "tbToevoegen", 456, 16, 89, 45, qe::ButtonAdd);
    tbToevoegen->setIcon(qe::Glyph(QStringLiteral("toevoegen")));
}

void TQuillexEn::BuildDirection()
{
    rRichting = Group(this, "rRichting", 232, 208, 329, 49, qe::GroupDirection,
                      qe::HintDirection);
    rRichtingItems[0] = Make<QRadioButton>(rRichting, "rRichting0", 8, 15, 313, 15);
    rRichtingItems[0]->setText(qe::DirectionEnglishToDutch);
    rRichtingItems[1] = Make<QRadioButton>(rRichting, "rRichting1", 8, 30, 313, 15);
    rRichtingItems[1]->setText(qe::DirectionDutchToEnglish);
    rRichtingItems[0]->setChecked(true);
}

// Directly on the window, below the groups.
void TQuillexEn::BuildFooter()
{
    lCopyright1 = Label(this, "lCopyright1", 0, 340, 561, 13, qe::CopyrightNotice);
    lCopyright2 = Label(this, "lCopyright2", 0, 353, 561, 13, qe::WebAddress);
    for (QLabel* notice : {lCopyright1, lCopyright2}) {
        notice->setAlignment(Qt::AlignCenter);
        notice->setToolTip(qe::MakerNotice);
    }

    bPrint = Button(this, "bPrint", 8, 344, 89, 25, qe::ButtonPrint);
    bPrint->setIcon(qe::Glyph(QStringLiteral("print")));
    bPrint->setToolTip(qe::HintPrint);
    bSluiten = Button(this, "bSluiten", 472, 344, 89, 25, qe::ButtonClose);
    bSluiten->setIcon(qe::Glyph(QStringLiteral("sluiten")));
    bSluiten->setIconSize(QSize(18, 18));
    bSluiten->setToolTip(qe::HintClose);
}

void TQuillexEn::BuildStatusBar()
{
    Statusbar = Make<QStatusBar>(this, "Statusbar", 0, 374, 568, 19);
    Statusbar->setSizeGripEnabled(false);
    // The window's font, not the desktop's: in a large desktop font the
    // 19-pixel bar and the 100-pixel verdict panel would cut the texts off.
    Statusbar->setToolTip(qe::HintStatusBar);
    // The panels lie on the bar by hand: the bar's own layout keeps five of
    // its 19 pixels for margins, too many for a line of text in a frame.
    const std::array<int, 2> panelWidths = {100, Statusbar->width() - 100 - 2};
    int left = 0;
    for (std::size_t i = 0; i < StatusPanels.size(); ++i) {
        auto* panel = new QLabel(Statusbar);
        panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        panel->setTextFormat(Qt::PlainText);
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        panel->setGeometry(left, 2, panelWidths[i], Statusbar->height() - 2);
        left += panelWidths[i] + 2;
        StatusPanels[i] = panel;
    }
}

void TQuillexEn::FinishForm()
{
    // Captions size themselves to their text from their fixed top-left
    // corner, so a font a little wider than the old one clips nothing.
    for (QLabel* caption : {olVVertaling, olWoord, olVertaling, slBeurten, slFouten, slPercent,
                            slGemTijd, ilLes, ilLevel, tlEngels, tlNederlands})
        caption->resize(caption->fontMetrics().horizontalAdvance(caption->text().remove(QLatin1Char('&'))) + 2,
                        caption->height());
    for (QGroupBox* group : findChildren<QGroupBox*>())
        qe::SetCaptionOnFrame(group);

    // Default and cancel buttons: Enter answers, Esc closes (see reject()).
    for (QPushButton* button : findChildren<QPushButton*>())
        button->setAutoDefault(true);
    obOK->setDefault(true);

    // Focus: tab stops in this order; static texts and the bar are no tab stops.
    spPercent->setFocusPolicy(Qt::NoFocus);
    const QList<QWidget*> tabOrder = {oeVertaling, obOK, sbLeeg, icLes, ibLevelMin, ibLevelPlus,
                                      icAutoLevel, icDoorElkaar, teEngels, teNederlands,
                                      tbToevoegen, rRichtingItems[0], rRichtingItems[1],
                                      bPrint, bSluiten};
    for (qsizetype i = 0; i + 1 < tabOrder.size(); ++i)
        setTabOrder(tabOrder[i], tabOrder[i + 1]);

    keyboard_ = new KeyboardConduct(this);
    keyboard_->AddGroup({osVVertaling, osWoord, oeVertaling, obOK});
    keyboard_->AddGroup({ssBeurten, ssFouten, ssGemTijd, sbLeeg});
    keyboard_->AddGroup({icLes, ibLevelMin, ibLevelPlus, icAutoLevel, icDoorElkaar});
    keyboard_->AddGroup({teEngels, teNederlands, tbToevoegen});
    keyboard_->AddGroup({rRichtingItems[0], rRichtingItems[1]});
    keyboard_->AddGroup({bPrint, bSluiten});
}

}  // namespace qe
