<!DOCTYPE qgis PUBLIC 'http://mrcc.com/qgis.dtd' 'SYSTEM'>
<qgis version="3.28.3-Firenze">
  <pipe>
    <rasterrenderer band="1" opacity="1" type="paletted">
      <!-- a comment -->
      <colorPalette>
        <paletteEntry label="Forest Formation" alpha="255" value="3" color="#1f8d49"/>
        <paletteEntry label='Rocks &amp; sand &#233;' value="29" color="#FFAA5F"/>
      </colorPalette>
    </rasterrenderer>
  </pipe>
</qgis>
