#pragma once

#include "GradeModel.h"
#include "GreyImage.h"

namespace visage {

/// Fits the model's landmarks to the face and counts those that look wrong. Far below zero when the model has no
/// stage that judges.
int ComputeImageGrade(const GradeModel& model, const GreyImage& face);

} // namespace visage
