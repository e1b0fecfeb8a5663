#pragma once

#include "CasApi.h"
#include "CdsApi.h"

/// A camera's recordings lie with several regional services, each for a span of time. The walk asks for the regions,
/// then each that overlaps the request's window, page by page, and appends what they list, newest first.
/// It returns the first failure, and goes on with the next region after one.
namespace iot {

int walkRegions(CasApi& regions, CdsApi& recordings, const api::SectionEventListReq& request,
                api::SectionListData& sections);
int walkRegions(CasApi& regions, CdsApi& recordings, const api::SectionEventListReq& request,
                api::EventListData& events);

} // namespace iot
