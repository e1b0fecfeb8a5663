/*
 * Lays out eight buttons and three number fields, and turns a click into a signal that carries the
 * field values of that moment. It drives no player itself; that is left to whatever is connected
 * to the signals.
 */
#include "WgtVideoTest.h"

#include "src/ui/Zerano/widgets/Styling.h"

#include <QGridLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

WgtVideoTest::WgtVideoTest(QWidget* parent) : VideoOverlay(parent), m_grid(MakeLayout<QGridLayout>(this, {}, 2)) {
    // The fields do not exist yet at this point. That is fine, because the lambdas read them only
    // on a click.
    const auto startTime = [this] { return m_startTime->text().toLongLong(); };
    addButton("pBtn_Stop", tr("停止"), [this](int count) { emit signalStopTest(count); });
    addButton("pBtn_Record", tr("录制"), [this](int count) { emit signalRecordTest(count); });
    addButton("pBtn_ScreenShot", tr("截屏"), [this](int count) { emit signalScreenShotTest(count); });
    addButton("pBtn_Download", tr("下载"),
              [=, this](int count) { emit signalDownloadTest(count, startTime(), m_totalTime->text().toInt()); });
    addButton("pBtn_PlayBack", tr("回放"), [=, this](int count) { emit signalSeekTest(count, startTime()); });
    addButton("pBtn_Talk", tr("语音"), [this](int count) { emit signalTalkTest(count); });
    addButton("pBtn_Ptz", tr("ptz"), [this](int count) { emit signalPtzTest(count); });
    addButton("pBtn_Combine", tr("组合"), [this](int count) { emit signalCombineTest(count); });
    // Fields must follow the buttons, whose cells are computed from the number of items in the
    // grid.
    m_loopCount = addField("lEdt_LoopTime", tr("循环次数"), "1000");
    m_startTime = addField("lEdt_StartTime", tr("起始时间"), "1562825936");
    m_totalTime = addField("lEdt_TotalTime", tr("总时间"), "120");
    adjustSize();
}

void WgtVideoTest::addButton(const char* name, const QString& text, const std::function<void(ZrInt32)>& start) {
    auto* button = MakeNamed<QPushButton>(name, this);
    button->setText(text);
    // Fills two columns: the first button finds 0 items and goes to row 0, column 0; the eighth
    // finds 7 and goes to row 3, column 1.
    m_grid->addWidget(button, m_grid->count() / 2, m_grid->count() % 2);
    connect(button, &QPushButton::clicked, this, [this, start] { start(m_loopCount->text().toInt()); });
}

QLineEdit* WgtVideoTest::addField(const char* name, const QString& label, const QString& value) {
    auto* field = MakeNamed<QLineEdit>(name, this);
    // Limits typing to whole numbers in the range of int. An empty field is still possible and
    // reads as 0.
    field->setValidator(new QIntValidator(field));
    field->setText(value);
    // The first new row: the eight buttons take rows 0 to 3, so the first field lands in row 4.
    const int row = m_grid->rowCount();
    m_grid->addWidget(new QLabel(label), row, 0);
    m_grid->addWidget(field, row, 1);
    return field;
}
