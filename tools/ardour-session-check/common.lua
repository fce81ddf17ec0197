-- Shared by save.lua and reopen.lua: the engine, the plug-in's four property controls, and output.
local E = os.getenv

function check_status(s)
  local f = assert(io.open(E("CHECK_STATUS"), "w"))
  f:write(s .. "\n")
  f:close()
end

function check_fail(message)
  check_status("FAIL " .. message)
  error(message, 0)
end

function check_engine()
  ARDOUR.config():set_hide_dummy_backend(false)
  local backend = AudioEngine:set_backend("None (Dummy)", "", "")
  if backend:isnil() then check_fail("cannot select Ardour's \"None (Dummy)\" audio backend") end
  backend:set_device_name("Silence")
end

-- The automation controls Ardour made for the plug-in's LV2 patch properties, by parameter ID.
function check_property_controls(processor)
  local automatable = processor:to_automatable()
  local controls = {}
  for _, parameter in ipairs(automatable:all_automatable_params():table()) do
    local control = automatable:automation_control(parameter, false)
    -- Ardour names a property's control "property-" followed by the property's URI.
    local id = not control:isnil() and control:name():match("^property%-.*:([%w_]+)$")
    if id then controls[id] = { control = control, urid = parameter:id() } end
  end
  for _, id in ipairs({ "power", "defaultMode", "mix", "output" }) do
    if not controls[id] then check_fail("Ardour shows no control for the plug-in's \"" .. id .. "\"") end
  end
  return controls
end

function check_print_controls(label, controls)
  local parts = {}
  for _, id in ipairs({ "power", "defaultMode", "mix", "output" }) do
    parts[#parts + 1] = string.format("%s %g", id, controls[id].control:get_value())
  end
  print(string.format("%-44s %s", label .. ":", table.concat(parts, ", ")))
end

-- The presets Ardour's preset list offers for the plug-in, one line each (the work folder holds no
-- user preset yet, so these come from the bundle), then their count and how many have no name.
function check_print_presets(info)
  local count, nameless = 0, 0
  for preset in info:get_presets(false):iter() do
    count = count + 1
    if preset.label == "" then nameless = nameless + 1 end
    print(string.format("preset listed by Ardour: \"%s\" (%s)", preset.label, preset.uri))
  end
  print(string.format("presets listed by Ardour: %d, without a name: %d", count, nameless))
end

function check_print_urids(controls)
  for _, id in ipairs({ "power", "defaultMode", "mix", "output" }) do
    print(string.format("property %s has URID %d", id, controls[id].urid))
  end
end

-- Runs the script's work, lets Ardour's objects go before the session closes (objects that outlive
-- it crash ardour7-lua on exit), closes the session and reports how it went.
function check_run(work)
  local ok, err = pcall(work)
  collectgarbage(); collectgarbage()
  close_session()
  if not ok then error(err, 0) end
  check_status("OK")
end
