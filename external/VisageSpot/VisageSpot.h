#pragma once

// Checks whether a grey picture will do as the registration picture of one person. Delivered for outside callers.
// A handle serves one detection at a time; separate handles may be used on separate threads.

#pragma GCC visibility push(default)
#ifdef __cplusplus
extern "C" {
#endif

typedef struct DetectorHandle DetectorHandle;

typedef struct FaceBoxResult {
    int x;
    int y;
    int width;
    int height;
    int grade; ///< how many facial landmarks the model rejects
} FaceBoxResult;

enum FaceDetectCode {
    FACE_OK = 0,
    FACE_NO_MODEL = -1, ///< never returned: a handle is made with its model or not at all
    FACE_BAD_PICTURE = -2,
    FACE_NONE = -3,
    FACE_SEVERAL = -4,
    FACE_POOR = -5,
    FACE_NO_HANDLE = -6,
};

/// Loads "model_0001.bin" from the folder; null when it is missing, short or inconsistent.
DetectorHandle* CreateVisageSpot(const char* modelFolder);
void DestroyVisageSpot(DetectorHandle* handle);

/// The worst grade that passes; 4 at first.
void SetImgGradeThreshold(DetectorHandle* handle, int threshold);

/// `pixels` are rows of `width` bytes; each side is at most 4096. Returns a FaceDetectCode. Only FACE_OK writes
/// `result`, which may be null: the face's box widened by a fifth on each side, and its grade.
int RunFaceDetect(DetectorHandle* handle, const unsigned char* pixels, int width, int height, FaceBoxResult* result);

#ifdef __cplusplus
}
#endif
#pragma GCC visibility pop
