#pragma once
// A driving scene cut down to what the cameras look at: a truck with its pivot, the main camera
// carrying the chase camera, the overview and the cab camera, the camera switcher beside the driver input, and a
// wall to cast against.
// Shared by the camera tests, the allocation test and the benchmark.
#include <string>

inline const char* kCameraScene = R"({"objects":[
  {"name":"Camion","tag":"Player","position":[5,0,5],"rotation":[0,90,0],"components":[{"type":"RigidBody"}],
   "children":[{"name":"Pivot","tag":"PivotCamara","position":[0,2,0]}]},
  {"name":"MainCamera","tag":"MainCamera","components":[
    {"type":"Camera","fieldOfView":60,"nearClip":0.3},{"type":"Camara","enabled":%CHASE%}]},
  {"name":"Camara1","tag":"Camara1","components":[{"type":"Camera"}]},
  {"name":"Cabina","tag":"CamaraCabina","components":[{"type":"Camera"}]},
  {"name":"Escenario","tag":"Escenario","components":[{"type":"Entrada"},{"type":"ControlCamara","enabled":%SWITCHER%}]},
  {"name":"Muro","components":[{"type":"BoxCollider"}]}
]})";

// `chase` and `switcher` say which of the two camera components start switched on.
inline std::string cameraScene(bool chase, bool switcher) {
    std::string s = kCameraScene;
    auto put = [&](const std::string& key, bool v) { s.replace(s.find(key), key.size(), v ? "true" : "false"); };
    put("%CHASE%", chase);
    put("%SWITCHER%", switcher);
    return s;
}
