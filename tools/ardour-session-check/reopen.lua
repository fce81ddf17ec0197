-- Reopens the saved session and prints what Ardour's controls read; then has Ardour apply the
-- plug-in's own state to it again (saved and loaded as an Ardour preset, as a user would) and
-- prints them once more. Each step is marked, so that the plug-in's messages can be told apart.
dofile(os.getenv("CHECK_COMMON"))
local E = os.getenv
check_engine()
local session = load_session(E("CHECK_SESSION"), "check")
if not session then check_fail("could not reopen the session") end

local function mark(text)
  print("-- " .. text)
  io.stdout:flush()
end

local function run()
  local route = session:route_by_name("check")
  if route:isnil() then check_fail("the track is missing after reopening") end
  local processor = route:nth_plugin(0)
  if processor:isnil() then check_fail("the plug-in is missing after reopening") end
  local controls = check_property_controls(processor)
  check_print_urids(controls)
  ARDOUR.LuaAPI.wait_for_process_callback(8, 2000)
  check_print_controls("Ardour's controls after reopening", controls)

  mark("preset")
  local plugin = processor:to_insert():plugin(0)
  plugin:save_preset("session state")
  if not plugin:load_preset(plugin:preset_by_label("session state")) then check_fail("Ardour could not load the preset") end
  ARDOUR.LuaAPI.wait_for_process_callback(8, 2000)
  mark("end")
  check_print_controls("Ardour's controls after loading it as a preset", controls)
end

check_run(run)
