/*
 * Supplies the script runner with one extra command, whose handler checks the level number and
 * passes it to prepararRepeticion; it holds the engine by reference, so the engine must outlive
 * the returned list.
 */
#include "app/game_script_commands.h"

#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "replay/repeticion.h"

std::vector<ExtraScriptCommand> gameScriptCommands(Engine& engine) {
    return {
        {"replay", {}, [&engine](const nlohmann::json& j, std::string& error) {
             const nlohmann::json& v = j["replay"];
             // The type test comes first because get<long>() throws on a string. 0 and 999 pass;
             // 1000, -1 and 12.0 are refused.
             if (!v.is_number_integer() || v.get<long>() < 0 || v.get<long>() > 999) {
                 error = "\"replay\" must be a level number";
                 return false;
             }
             prepararRepeticion(engine.services(), int(v.get<long>()));  // a refusal is a log line, not a bad line
             return true;
         }},
    };
}
