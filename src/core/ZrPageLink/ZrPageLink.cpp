#include "ZrPageLink.h"

#include "PageApi.h"
#include "src/common/ZrJournal/Log.h"
#include "src/core/ZrSettingsHub/CityConfig.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>

#include <array>
#include <cmath>
#include <optional>

namespace {

constexpr zr::Logger kLog{"ZrPageLink"};
constexpr std::int64_t kReLoginPauseSeconds = 10;

std::optional<QJsonObject> parseObject(const QString& json) {
    const QJsonDocument document = QJsonDocument::fromJson(json.toUtf8());
    return document.isObject() ? std::optional(document.object()) : std::nullopt;
}

/// Absent and null read as empty, and whole numbers as their digits; other kinds are not text.
std::optional<QString> asText(const QJsonValue& value) {
    constexpr double kLargestWholeNumber = 9e18;
    if (value.isString() || value.isNull() || value.isUndefined())
        return value.toString();
    const double number = value.toDouble();
    if (value.isDouble() && number == std::trunc(number) && std::abs(number) < kLargestWholeNumber)
        return QString::number(value.toVariant().toLongLong());
    return std::nullopt;
}

/// The named members of a JSON object; nothing when it is no object or one of them is not text.
template <class... Names>
std::optional<std::array<QString, sizeof...(Names)>> readTexts(const QString& json, Names... names) {
    const auto object = parseObject(json);
    if (!object || !(asText(object->value(names)) && ...))
        return std::nullopt;
    return std::array{*asText(object->value(names))...};
}

QString localTime(const QString& millisecondsSinceEpoch) {
    return QDateTime::fromMSecsSinceEpoch(millisecondsSinceEpoch.toLongLong()).toString("yyyy-MM-dd HH:mm:ss");
}

} // namespace

class ZrPageLink::Call {
public:
    explicit Call(ScriptCallState* state) : m_state(state) {}

    const char* utf8(int index = 0) const {
        return BindPageApi().scriptToString(m_state, BindPageApi().scriptArg(m_state, index));
    }
    QString text(int index = 0) const { return QString::fromUtf8(utf8(index)); }
    void* view() const { return BindPageApi().scriptGetWebView(m_state); }

private:
    ScriptCallState* m_state;
};

ZrPageLink* JsBridgeInst() {
    static ZrPageLink bridge;
    return &bridge;
}

ZrPageLink::ZrPageLink() : m_internetProbe([] { return true; }), m_clock(&QDateTime::currentSecsSinceEpoch) {
    if (BindPageApi().usable())
        bindFunctions();
}

void ZrPageLink::bindFunctions() {
    using Link = ZrPageLink;
    using Handler = std::function<void(Link*, const Call&)>;
    const auto plain = [](auto signal) { return [signal](Link* link, const Call&) { emit(link->*signal)(); }; };
    const auto withText = [](auto signal) {
        return [signal](Link* link, const Call& call) { emit(link->*signal)(call.text()); };
    };
    const auto withView = [](auto signal) {
        return [signal](Link* link, const Call& call) { emit(link->*signal)(call.view()); };
    };

    static std::pair<const char*, Handler> commands[] = {
        {"QtBridge_LoginResultCallBack", &Link::QtBridge_LoginResultCallBack},
        {"QtBridge_CloseDialog", withView(&Link::signalCloseWidget)},
        {"QtBridge_OpenPage", &Link::QtBridge_OpenPage},
        {"QtBridge_ReLogin", &Link::QtBridge_ReLogin},
        {"QtBridge_EventListPlayVideoCallBack", &Link::QtBridge_EventListPlayVideoCallBack},
        {"QtBridge_Download", &Link::QtBridge_Download},
        {"QtBridge_LoadFinish", withView(&Link::signalLoadFinish)},
        {"QtBridge_PlayVideo", withText(&Link::signalWebPlayVideo)},
        {"QtBridge_StopVideo", plain(&Link::signalWebStopVideo)},
        {"QtBridge_MoveVideoWnd", withText(&Link::signalWebMoveVideoWnd)},
        {"QtBridge_ShowVideoWnd", plain(&Link::signalWebShowVideoWnd)},
        {"QtBridge_HideVideoWnd", plain(&Link::signalWebHideVideoWnd)},
        {"QtBridge_ShowFullScreen", withView(&Link::signalShowFullScreen)},
        {"QtBridge_ShowNormal", withView(&Link::signalShowNormal)},
        {"QtBridge_EditFaceInfo", withText(&Link::signalEditFaceInfo)},
        {"QtBridge_AddFaceInfo", [](Link* link, const Call&) { emit link->signalEditFaceInfo({}); }},
        {"QtBridge_UpdatePage", &Link::QtBridge_UpdatePage},
        {"QtBridge_FocusMainWnd", plain(&Link::signalFocusMainWnd)},
        {"QtBridge_ShowNetworkNotConnectTip", plain(&Link::signalShowNetworkNotConnectTip)},
        {"QtBridge_LogInfo", &Link::QtBridge_LogInfo},
        {"QtBridge_LogWarn", &Link::QtBridge_LogWarn},
        {"QtBridge_LogError", &Link::QtBridge_LogError},
        {"QtBridge_CoordinatePicker", &Link::QtBridge_CoordinatePicker},
        {"QtBridge_PlayVideoFormMap", &Link::QtBridge_PlayVideoFormMap},
        {"QtBridge_GetTreeNodeChildren", &Link::QtBridge_GetTreeNodeChildren},
        {"QtBridge_GetTreeNodeDeviceList", [](Link*, const Call&) {}}, // Pages still call it.
    };
    const ScriptFunction runCommand = [](ScriptCallState* state, void* handler) {
        (*static_cast<Handler*>(handler))(JsBridgeInst(), Call(state));
        return ScriptValue{};
    };
    const auto bind = BindPageApi().pageJsBindFunction;
    for (auto& [name, handler] : commands)
        bind(name, runCommand, &handler, ScriptCallMode::Posted);

    const ScriptFunction timezone = [](ScriptCallState* state, void*) {
        return BindPageApi().scriptString(state, CurAddDeviceCityValue());
    };
    const ScriptFunction internet = [](ScriptCallState* state, void*) {
        return BindPageApi().scriptInt(state, JsBridgeInst()->m_internetProbe() ? 1 : 0);
    };
    bind("QtBridge_GetTimezone", timezone, nullptr, ScriptCallMode::Answered);
    bind("QtBridge_IsConnectToInternet", internet, nullptr, ScriptCallMode::Answered);
}

void ZrPageLink::QtBridge_LoginResultCallBack(const Call& call) {
    kLog.info("QtBridge_LoginResultCallBack");
    if (!parseObject(call.text()))
        return;
    emit signalLoginSuccess(call.utf8());
    emit signalLoginResult(true);
}

void ZrPageLink::QtBridge_OpenPage(const Call& call) {
    kLog.info("QtBridge_OpenPage{},", call.utf8());
    const auto url = readTexts(call.text(), "url");
    if (url && !url->front().isEmpty())
        emit signalOpenURL(url->front());
    else
        kLog.error("QtBridge_OpenPage error");
}

void ZrPageLink::QtBridge_ReLogin(const Call& call) {
    // Every call renews the pause, so a page that keeps asking signs the user out only once.
    const std::int64_t now = m_clock();
    if (now - std::exchange(m_lastReLoginTime, now) < kReLoginPauseSeconds)
        return;
    kLog.info("QtBridge_ReLogin{},", call.utf8());
    emit signalReLogin();
}

void ZrPageLink::QtBridge_EventListPlayVideoCallBack(const Call& call) {
    kLog.info("QtBridge_EventListPlayVideoCallBack{},", call.utf8());
    if (const auto event = readTexts(call.text(), "start_time", "end_time", "deviceId", "event_type")) {
        const auto& [start, end, deviceId, type] = *event;
        emit signalEventListPlay(localTime(start), localTime(end), deviceId, {}, type.toInt());
    }
}

void ZrPageLink::QtBridge_Download(const Call& call) {
    // Pages send the address between quotes.
    const QString quotedUrl = call.text(0);
    const QString fileName = call.text(1);
    if (quotedUrl != "undefined")
        emit signalDownLoadFile(quotedUrl.mid(1, std::max(quotedUrl.size() - 2, 0)),
                                fileName == "undefined" ? QString() : fileName);
}

void ZrPageLink::QtBridge_UpdatePage(const Call& call) {
    const auto request = readTexts(call.text(), "action", "params");
    if (!request)
        return;
    const auto& [action, params] = *request;
    if (action == "ChangeOrgName")
        _HandleUpdatePageChangeOrgName(params);
    else if (action == "DeleteOrg")
        _HandleUpdatePageDeleteOrg(params);
}

void ZrPageLink::_HandleUpdatePageChangeOrgName(const QString& params) {
    if (const auto store = readTexts(params, "storeId", "storeName"))
        emit signalChangeOrgName(store->front(), store->back());
}

void ZrPageLink::_HandleUpdatePageDeleteOrg(const QString& params) {
    if (const auto storeId = readTexts(params, "storeId"))
        emit signalDeleteOrg(storeId->front());
}

void ZrPageLink::QtBridge_LogInfo(const Call& call) {
    kLog.info("##Web##,{}", call.utf8());
}

void ZrPageLink::QtBridge_LogWarn(const Call& call) {
    kLog.warn("##Web##,{}", call.utf8());
}

void ZrPageLink::QtBridge_LogError(const Call& call) {
    kLog.error("##Web##,{}", call.utf8());
}

void ZrPageLink::QtBridge_CoordinatePicker(const Call& call) {
    kLog.error("##Web##,{}", call.utf8());
    emit signalCoordinatePicker(call.text());
}

void ZrPageLink::QtBridge_PlayVideoFormMap(const Call& call) {
    if (const auto deviceId = readTexts(call.text(), "deviceId")) {
        kLog.error("##Web##,{}", call.utf8());
        emit signalPlayVideoFormMap(deviceId->front());
    }
}

void ZrPageLink::QtBridge_GetTreeNodeChildren(const Call& call) {
    if (const auto storeId = readTexts(call.text(), "storeId")) {
        kLog.error("##Web##,GetTreeNodeChildren {} ", call.utf8());
        emit signalJsReflushNodeChildren(storeId->front().toStdString());
    }
}
