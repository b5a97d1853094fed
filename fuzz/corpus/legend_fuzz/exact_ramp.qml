<qgis><pipe><rasterrenderer type="singlebandpseudocolor" band="1"><rastershader>
<colorrampshader colorRampType="EXACT" classificationMode="1">
<item alpha="255" value="1.0000" label="Agriculture" color="#ffff64"/>
<item alpha="255" value="2" label="Forest" color="#006400"/>
</colorrampshader></rastershader></rasterrenderer></pipe></qgis>
