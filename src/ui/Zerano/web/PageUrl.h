#pragma once

#include "src/core/ZrSettingsHub/HostConfig.h"

#include <QSize>
#include <QString>

/// Builds the address of one of the service's pages. Values are percent-encoded here, once.
///
///     PageUrl(zr::H5URL_TYPE_DEVICE_POLL_EDIT).addVersionAndTime().add("id", planId).toString()
class PageUrl {
public:
    explicit PageUrl(zr::_H5URL_TYPE_E type);

    PageUrl& add(const char* key, const std::string& value);
    PageUrl& add(const char* key, const QString& value) { return add(key, value.toStdString()); }
    PageUrl& add(const char* key, const char* value) { return add(key, std::string(value)); }
    /// "version" and "timestamp", with which most queries begin.
    PageUrl& addVersionAndTime();
    PageUrl& addTime();
    /// Some pages take their fields as a form, in which the last one too is followed by "&".
    PageUrl& endForm();

    QString toString() const { return QString::fromStdString(m_url); }
    /// The size that the page table gives the page's window.
    QSize windowSize() const { return m_windowSize; }

private:
    std::string m_url;
    QSize m_windowSize;
};
