#include <cmath>

// Descriptions of the platform's own components, in the order their headers declare the fields.
#include "platform/audio.h"
#include "platform/physics.h"
#include "platform/rendering.h"
#include "platform/widgets.h"

void Canvas::describe(TypeBuilder<Canvas>& t) {
    t.field<&Canvas::referenceResolution>("referenceResolution").field<&Canvas::sortOrder>("sortOrder");
}
void Layout::describe(TypeBuilder<Layout>& t) {
    t.field<&Layout::anchorMin>("anchorMin")
        .field<&Layout::anchorMax>("anchorMax")
        .field<&Layout::pivot>("pivot")
        .field<&Layout::position>("position")
        .field<&Layout::size>("size")
        .field<&Layout::raycastTarget>("raycastTarget")
        // Where the layout pass put it on the screen (pixels, origin bottom-left), for a test to touch.
        .property<&Layout::screenRect>("screenRect");
}
EnumInfo EnumNames<TextAlign>::make() { return {"TextAlign", {{"Left", 0}, {"Center", 1}, {"Right", 2}}}; }
void Text::describe(TypeBuilder<Text>& t) {
    t.field<&Text::text>("text")
        .field<&Text::color>("color")
        .field<&Text::fontSize>("fontSize")
        .field<&Text::alignment>("alignment");
}
void Image::describe(TypeBuilder<Image>& t) {
    t.field<&Image::color>("color").field<&Image::icon>("icon").field<&Image::cornerRadius>("cornerRadius");
}
void Button::describe(TypeBuilder<Button>& t) {
    t.field<&Button::interactable>("interactable")
        .field<&Button::pressedTint>("pressedTint")
        .field<&Button::onClick>("onClick");
}
void Slider::describe(TypeBuilder<Slider>& t) {
    t.field<&Slider::minValue>("minValue")
        .field<&Slider::maxValue>("maxValue")
        .field<&Slider::value>("value")
        .field<&Slider::onValueChanged>("onValueChanged");
}
EnumInfo EnumNames<PointerEventKind>::make() {
    return {"PointerEventKind", {{"Down", 0}, {"Drag", 1}, {"Up", 2}}};
}
void EventTriggerEntry::describe(TypeBuilder<EventTriggerEntry>& t) {
    t.field<&EventTriggerEntry::event>("event").field<&EventTriggerEntry::bindings>("bindings");
}
void EventTrigger::describe(TypeBuilder<EventTrigger>& t) { t.field<&EventTrigger::entries>("entries"); }

void Camera::describe(TypeBuilder<Camera>& t) {
    t.field<&Camera::fieldOfView>("fieldOfView")
        .field<&Camera::nearClip>("nearClip")
        .field<&Camera::farClip>("farClip")
        .field<&Camera::orthographic>("orthographic")
        .field<&Camera::orthographicSize>("orthographicSize")
        .field<&Camera::viewport>("viewport")
        .field<&Camera::depth>("depth")
        .field<&Camera::clearColor>("clearColor")
        .field<&Camera::clearDepthOnly>("clearDepthOnly")
        .field<&Camera::mirrored>("mirrored")
        .field<&Camera::layerMask>("layerMask")
        .field<&Camera::fogDensity>("fogDensity")
        .field<&Camera::aspect>("aspect");
}
EnumInfo EnumNames<MeshShape>::make() {
    return {"MeshShape",
            {{"Box", 0}, {"Cylinder", 1}, {"Wheel", 2}, {"Ramp", 3}, {"Cone", 4}, {"Plane", 5}, {"Sphere", 6},
             {"Arrow", 7}}};
}
EnumInfo EnumNames<SurfacePattern>::make() {
    return {"SurfacePattern", {{"None", 0}, {"Asphalt", 1}, {"Concrete", 2}, {"Water", 3}}};
}
void MeshRenderer::describe(TypeBuilder<MeshRenderer>& t) {
    t.field<&MeshRenderer::shape>("shape")
        .field<&MeshRenderer::size>("size")
        .field<&MeshRenderer::offset>("offset")
        .field<&MeshRenderer::color>("color")
        .field<&MeshRenderer::sharedMaterial>("sharedMaterial")
        .field<&MeshRenderer::castShadows>("castShadows")
        .field<&MeshRenderer::layer>("layer")
        .field<&MeshRenderer::pattern>("pattern")
        .field<&MeshRenderer::emission>("emission");
}

void SunLight::describe(TypeBuilder<SunLight>& t) {
    t.field<&SunLight::azimuth>("azimuth")
        .field<&SunLight::elevation>("elevation")
        .field<&SunLight::color>("color")
        .field<&SunLight::skyAmbient>("skyAmbient")
        .field<&SunLight::groundAmbient>("groundAmbient");
}

Vec3 SunLight::toSun() const {
    const float a = azimuth * 3.14159265f / 180, e = elevation * 3.14159265f / 180;
    return Vec3{std::sin(a) * std::cos(e), std::sin(e), std::cos(a) * std::cos(e)};
}

// The last two are properties, read through a function instead of an address. fromJson refuses
// them inside records and Scene::instantiate skips them, so a copy does not take over the
// original's playback state.
void AudioSource::describe(TypeBuilder<AudioSource>& t) {
    t.field<&AudioSource::clip>("clip")
        .field<&AudioSource::volume>("volume")
        .field<&AudioSource::pitch>("pitch")
        .field<&AudioSource::loop>("loop")
        .field<&AudioSource::mute>("mute")
        .field<&AudioSource::playOnAwake>("playOnAwake")
        .property<&AudioSource::isPlaying>("isPlaying")
        .property<&AudioSource::time>("time");
}

// These fields are shared by the collider types below, which take them in through base<Collider>()
// and add only their own dimensions.
void Collider::describe(TypeBuilder<Collider>& t) {
    t.field<&Collider::isTrigger>("isTrigger")
        .field<&Collider::layer>("layer")
        .field<&Collider::center>("center")
        .field<&Collider::friction>("friction");
}
void BoxCollider::describe(TypeBuilder<BoxCollider>& t) { t.base<Collider>().field<&BoxCollider::size>("size"); }
void SphereCollider::describe(TypeBuilder<SphereCollider>& t) {
    t.base<Collider>().field<&SphereCollider::radius>("radius");
}
void CapsuleCollider::describe(TypeBuilder<CapsuleCollider>& t) {
    t.base<Collider>()
        .field<&CapsuleCollider::radius>("radius")
        .field<&CapsuleCollider::height>("height")
        .field<&CapsuleCollider::direction>("direction");
}
void CylinderCollider::describe(TypeBuilder<CylinderCollider>& t) {
    t.base<Collider>()
        .field<&CylinderCollider::radius>("radius")
        .field<&CylinderCollider::height>("height")
        .field<&CylinderCollider::direction>("direction");
}
void MeshCollider::describe(TypeBuilder<MeshCollider>& t) {
    t.base<Collider>()
        .field<&MeshCollider::extent>("extent")
        .field<&MeshCollider::cells>("cells")
        .field<&MeshCollider::undulation>("undulation")
        .field<&MeshCollider::slopePercent>("slopePercent");
}
// Velocity is a property, so instantiating a moving body does not copy its velocity through the
// field pass.
void RigidBody::describe(TypeBuilder<RigidBody>& t) {
    t.field<&RigidBody::mass>("mass")
        .field<&RigidBody::linearDamping>("linearDamping")
        .field<&RigidBody::angularDamping>("angularDamping")
        .field<&RigidBody::isKinematic>("isKinematic")
        .field<&RigidBody::centerOfMass>("centerOfMass")
        .property<&RigidBody::velocity>("velocity");
}
// The first four fields fix two points on the curve, the extremum and the asymptote, and stiffness
// scales the result; evaluate shows how the points are joined.
void FrictionCurve::describe(TypeBuilder<FrictionCurve>& t) {
    t.field<&FrictionCurve::extremumSlip>("extremumSlip")
        .field<&FrictionCurve::extremumValue>("extremumValue")
        .field<&FrictionCurve::asymptoteSlip>("asymptoteSlip")
        .field<&FrictionCurve::asymptoteValue>("asymptoteValue")
        .field<&FrictionCurve::stiffness>("stiffness");
}
// The torques and the steering angle are plain fields, so a copied wheel starts with the
// original's values, while rpm is a property and is not copied.
void Wheel::describe(TypeBuilder<Wheel>& t) {
    t.field<&Wheel::radius>("radius")
        .field<&Wheel::mass>("mass")
        .field<&Wheel::suspensionDistance>("suspensionDistance")
        .field<&Wheel::spring>("spring")
        .field<&Wheel::damper>("damper")
        .field<&Wheel::forwardFriction>("forwardFriction")
        .field<&Wheel::sidewaysFriction>("sidewaysFriction")
        .field<&Wheel::motorTorque>("motorTorque")
        .field<&Wheel::brakeTorque>("brakeTorque")
        .field<&Wheel::steerAngle>("steerAngle")
        .property<&Wheel::rpm>("rpm");
}
// The number order is part of the data format wherever a motion is stored as a number, so new
// motions belong at the end.
EnumInfo EnumNames<JointMotion>::make() {
    return {"JointMotion", {{"Locked", 0}, {"Limited", 1}, {"Free", 2}}};
}
void Joint::describe(TypeBuilder<Joint>& t) {
    t.field<&Joint::connectedBody>("connectedBody")
        .field<&Joint::anchor>("anchor")
        .field<&Joint::connectedAnchor>("connectedAnchor")
        .field<&Joint::xMotion>("xMotion")
        .field<&Joint::yMotion>("yMotion")
        .field<&Joint::zMotion>("zMotion")
        .field<&Joint::angularXMotion>("angularXMotion")
        .field<&Joint::angularYMotion>("angularYMotion")
        .field<&Joint::angularZMotion>("angularZMotion")
        .field<&Joint::angularXLimit>("angularXLimit")
        .field<&Joint::angularYLimit>("angularYLimit")
        .field<&Joint::angularZLimit>("angularZLimit");
}

// Turns a slip into a friction value in three stretches: a rise to the extremum, a smooth change
// to the asymptote, then a constant. The sign of slip is dropped, so -0.2 and 0.2 give the same
// result and the caller must supply the direction. A NaN slip fails both comparisons and gives the
// asymptote value.
float FrictionCurve::evaluate(float slip) const {
    float s = slip < 0 ? -slip : slip;
    float v;
    if (s <= extremumSlip) {
        // A rise that flattens into the extremum instead of a kink.
        float t = extremumSlip > 0 ? s / extremumSlip : 1;
        // The factor t * (2 - t) has zero slope at t = 1. With an extremum of 1 at slip 0.4, a
        // slip of 0.2 gives t = 0.5 and v = 0.5 * 1.5 = 0.75. An extremumSlip of 0 avoids the
        // division by using t = 1, so zero slip then gives the full extremum value.
        v = extremumValue * t * (2 - t);
    } else if (s < asymptoteSlip) {
        // The divisor is positive here, since s lies above extremumSlip and below asymptoteSlip.
        // If asymptoteSlip is not the larger of the two, this branch is never entered and the
        // curve jumps straight to the asymptote value.
        float t = (s - extremumSlip) / (asymptoteSlip - extremumSlip);
        // The weight t * t * (3 - 2 * t) is flat at both ends, so the curve meets its neighbours
        // without a kink. Going from 1 at slip 0.4 to 0.5 at slip 0.8, a slip of 0.6 gives t =
        // 0.5, weight 0.5 and v = 0.75.
        v = extremumValue + (asymptoteValue - extremumValue) * t * t * (3 - 2 * t);
    } else {
        v = asymptoteValue;
    }
    // Scales the friction values only; the slips at which the curve peaks and levels off stay
    // where they are.
    return v * stiffness;
}
