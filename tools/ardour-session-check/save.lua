-- Creates a session with one stereo track, inserts the plug-in, lists the presets Ardour offers for
-- it, sets Output -6 dB and Mix 50 % through Ardour's own controls, lets audio run, and saves the
-- session.
dofile(os.getenv("CHECK_COMMON"))
local E = os.getenv
check_engine()
local session = create_session(E("CHECK_SESSION"), "check", 48000)
if not session then check_fail("could not create an Ardour session") end

local function run()
  local tracks = session:new_audio_track(2, 2, nil, 1, "check", ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true)
  if tracks:size() ~= 1 then check_fail("could not create a stereo track") end
  local processor = ARDOUR.LuaAPI.new_plugin(session, E("CHECK_URI"), ARDOUR.PluginType.LV2, "")
  if processor:isnil() then check_fail("Ardour cannot instantiate " .. E("CHECK_URI")) end
  if tracks:front():add_processor_by_index(processor, 0, nil, true) ~= 0 then check_fail("cannot insert the plug-in") end
  ARDOUR.LuaAPI.wait_for_process_callback(8, 2000)
  check_print_presets(ARDOUR.LuaAPI.new_plugin_info(E("CHECK_URI"), ARDOUR.PluginType.LV2))

  local controls = check_property_controls(processor)
  check_print_controls("Ardour's controls after inserting the plug-in", controls)
  controls.output.control:set_value(-6, PBD.GroupControlDisposition.NoGroup)
  controls.mix.control:set_value(50, PBD.GroupControlDisposition.NoGroup)
  ARDOUR.LuaAPI.wait_for_process_callback(8, 2000)
  check_print_controls("Ardour's controls after setting them", controls)

  if session:save_state("", false, false, false, false, false) ~= 0 then check_fail("could not save the session") end
end

check_run(run)
