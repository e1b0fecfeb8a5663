#pragma once

#include "FisheyeView.h"

/// Modes 5 and 6: the picture pasted inside a cylinder wall (a panorama band) or a hemisphere (a bowl), seen from
/// outside. A drag turns and tilts it, a pinch moves the camera, inertia and the cruise turn it on.
class CylinderSphere final : public FisheyeView {
public:
    enum class Shape { Cylinder = 0, Hemisphere = 1 };

    explicit CylinderSphere(Shape shape);

    const char* name() const override { return "CylinderSphere"; }
    int Initialize(int width, int height) override;
    void Render(const EffectFrame& frame) override;

    void OnTouchDown(float, float) override { m_cruise = false; }
    void OnTouchPinch(float zoomRate, float, float) override;
    void OnTouchMove(float prevX, float prevY, float curX, float curY) override;
    void StartAcceleratedVelocity(float velocityX, float) override;
    void SetFishEyeCruiseState(bool state, float velocity) override { m_cruise = state, m_cruiseVelocity = velocity; }
    int GetFishEyeCruiseState() const override { return m_cruise ? 1 : 0; }

    float zAngle() const { return m_zAngle; }
    float xAngle() const { return m_xAngle; }
    float cameraZ() const { return m_camZ; }

    /// The shape's constants, which the mesh and the camera are made of.
    struct Constants {
        /// The share of the sine law, against the straight one, by which the sampled radius shrinks along the mesh.
        float blend;
        float innerRadius;          ///< the sampled radius at the mesh's inner end, as a share of the picture circle's
        double zOffset;             ///< added to the sine of the mesh's angle before it is scaled along the axis
        float zScale;               ///< the mesh's stretch along its axis
        float sOffset, sScale;      ///< the horizontal texture coordinate's offset and scale (negative: mirrored)
        float camZBase;             ///< the camera's distance beyond the mesh's radius, at rest
        float camRotXBase;          ///< the camera's pitch at a tilt of zero, in degrees
        float xAngleMax, xAngleMin; ///< the user's tilt range, in degrees
        float tranYAbove, tranYBelow; ///< the camera's vertical shift at the top and bottom ends of the tilt range
    };
    static const Constants& constantsOf(Shape shape);

protected:
    void saveCurrentStatus(StatusRecord& record) override;
    void applyStatus(const StatusRecord& record) override;

private:
    void Update_camposrot();

    const Shape m_shape;
    const Constants& m_constants;
    RotTranMatrix m_matrix;
    float m_zAngle = 0, m_xAngle = 0, m_tz = 0;
    float m_camZ;
    float m_camTranY = 0, m_camRotZ = 0, m_camRotX = 0;
    bool m_cruise = false;
    float m_cruiseVelocity = 0;
};
