// Single facts about an H.264 Annex B stream, without decoding it. Stateless,
// and safe on any input.
#pragma once

#include <cstdint>

/// The answer of every function here to data that it cannot accept.
inline constexpr int kH264BadData = 0x8000;

enum H264SliceType { kH264SliceP = 0, kH264SliceB = 1, kH264SliceI = 2, kH264SliceIdr = 5 };
enum H264SliceStructure { kH264Frame = 0, kH264TopField = 1, kH264BottomField = 2, kH264BothFields = 3 };

struct H264Size {
    uint32_t width = 0;
    uint32_t height = 0;
};

struct H264SliceParams {
    uint32_t log2MaxFrameNum = 0;
    uint32_t frameMbsOnly = 0;
};

/// Both sides of the aspect ratio of a stream that states none.
inline constexpr uint32_t kH264NoAspectRatio = 0xFFFFFFFF;

/// Stores the offset of each 00 00 01 and returns their number; kH264BadData
/// when they do not fit.
int KXC_H264_FindStartCodes(const uint8_t* data, int length, int* offsets, int capacity);

// From the first sequence parameter set; 0 on success. The first two accept the
// profiles of the 2005 edition, the others only Baseline, Main and High.
int KXC_H264_GetProfile(uint32_t* profile, const uint8_t* data, int length);
int KXC_H264_GetLevel(uint32_t* level, uint32_t* constraintFlags, const uint8_t* data, int length);
int KXC_H264_GetRefFrameCount(uint32_t* count, const uint8_t* data, int length);
int KXC_H264_GetParamForSliceStructure(H264SliceParams* params, const uint8_t* data, int length);
int KXC_H264_GetPictureSize(H264Size* size, const uint8_t* data, int length);
int KXC_H264_GetAspectRatio(H264Size* sampleAspect, const uint8_t* data, int length);

/// The H264SliceType of the first slice.
int KXC_H264_GetSliceType(const uint8_t* data, int length);
/// The same for a buffer that begins at the slice's NAL header. An IDR slice is
/// I here, a switching slice P.
int KXC_H264_GetNalSliceType(const uint8_t* nal, int length);
/// 1 for a B slice that no picture refers to; 0 for other slices, and when a
/// parameter set comes first.
int KXC_H264_IsDisposableBFrame(const uint8_t* data, int length);
/// The H264SliceStructure of the first two slices, or kH264SliceIdr.
int KXC_H264_GetSliceStructure(const uint8_t* data, int length, uint32_t log2MaxFrameNum, uint32_t frameMbsOnly);
